/*
 * Thin wrappers over the Win32 file calls for crash capture: opening, the file's size, and reads
 * and writes at an offset that loop until every byte has moved. Each call moves at most kMaxPiece
 * bytes, because the counts are DWORDs.
 */
#include "lite_util/crash_reporter/file_io_win.h"

#include <algorithm>

namespace lite {

namespace {

// ReadFile and WriteFile count in DWORDs.
constexpr size_t kMaxPiece = 1u << 30;

// Seeks from the file's start; an offset above INT64_MAX fails without seeking, since the && skips
// SetFilePointerEx.
bool SeekTo(HANDLE file, uint64_t offset) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(offset);
  return offset <= static_cast<uint64_t>(INT64_MAX) &&
         ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

}  // namespace

base::ScopedFile OpenFileForRead(const std::wstring& path) {
  return base::ScopedFile(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        0, nullptr));
}

base::ScopedFile CreateNewFileForReadWrite(const std::wstring& path) {
  return base::ScopedFile(::CreateFileW(path.c_str(),
                                        GENERIC_READ | GENERIC_WRITE, 0,
                                        nullptr, CREATE_NEW, 0, nullptr));
}

std::optional<uint64_t> GetFileSize(HANDLE file) {
  LARGE_INTEGER size;
  // A negative size is treated as a failure, so the cast to unsigned never wraps.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

int64_t ReadFileSome(HANDLE file, void* buffer, size_t size) {
  DWORD read = 0;
  // Capping at 1 << 30 keeps the DWORD cast exact: a 5 GiB request reads at most 1 GiB in this
  // call.
  if (!::ReadFile(file, buffer, static_cast<DWORD>(std::min(size, kMaxPiece)),
                  &read, nullptr)) {
    return -1;
  }
  return read;
}

bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, size_t size) {
  if (!SeekTo(file, offset)) return false;
  auto* out = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    const int64_t read = ReadFileSome(file, out, size);
    if (read <= 0) {
      // The file ending early counts as failure, with ERROR_HANDLE_EOF set, so the caller still
      // finds a last error.
      if (read == 0) ::SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    out += read;
    size -= static_cast<size_t>(read);
  }
  return true;
}

bool WriteFileAt(HANDLE file, uint64_t offset, const void* buffer,
                 size_t size) {
  if (!SeekTo(file, offset)) return false;
  const auto* in = static_cast<const uint8_t*>(buffer);
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, in, static_cast<DWORD>(std::min(size, kMaxPiece)),
                     &written, nullptr) ||
        written == 0) {
      return false;
    }
    in += written;
    size -= written;
  }
  return true;
}

}  // namespace lite
