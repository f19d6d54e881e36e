/*
 * Writes this process's minidump to a new file, then patches the information stream inside it.
 * WriteMinidump builds the stream first and hands it to the supplied dump function as the single
 * user stream; once the dump is in the file, it reads the file back through FileDumpImage, plans
 * the fix-up with the annotation count the stream was built from, and writes each patch at its
 * offset. Any failure returns false at once.
 */
#include "lite_util/crash_reporter/minidump_writer.h"

#include <cstring>

#include "base/scoped_handle.h"
#include "lite_util/crash_reporter/file_io_win.h"
#include "lite_util/crash_reporter/file_reader.h"
#include "lite_util/crash_reporter/minidump_info_stream.h"

namespace lite {

namespace {

// Copies the GUID's in-memory bytes, so Data1, Data2 and Data3 keep the machine's byte order.
GuidBytes BytesOf(const GUID& guid) {
  static_assert(sizeof(GUID) == 16);
  GuidBytes bytes;
  std::memcpy(bytes.data(), &guid, bytes.size());
  return bytes;
}

}  // namespace

bool WriteMinidump(const DumpRequest& request) {
  if (!request.write_dump || request.path.empty() || !request.annotations) {
    return false;
  }
  base::ScopedFile file = CreateNewFileForReadWrite(request.path);
  if (!file.IsValid()) return false;

  std::string stream =
      BuildInfoStream(BytesOf(request.report_id), BytesOf(request.client_id),
                      *request.annotations);
  MINIDUMP_USER_STREAM user_stream = {};
  user_stream.Type = kInfoStreamType;
  user_stream.BufferSize = static_cast<ULONG>(stream.size());
  // stream must stay alive until the dump call returns, since only its address is passed.
  user_stream.Buffer = stream.data();
  MINIDUMP_USER_STREAM_INFORMATION user_streams = {};
  user_streams.UserStreamCount = 1;
  user_streams.UserStreamArray = &user_stream;

  MINIDUMP_EXCEPTION_INFORMATION exception = {};
  exception.ThreadId = ::GetCurrentThreadId();
  exception.ExceptionPointers = request.exception;
  // FALSE: the exception pointers are addresses in this process.
  exception.ClientPointers = FALSE;

  if (!request.write_dump(::GetCurrentProcess(), ::GetCurrentProcessId(),
                          file.Get(), MiniDumpWithIndirectlyReferencedMemory,
                          request.exception ? &exception : nullptr,
                          &user_streams, nullptr)) {
    return false;
  }

  // The size bounds every read the fix-up makes.
  const std::optional<uint64_t> size = GetFileSize(file.Get());
  if (!size) return false;
  FileDumpImage image(file.Get(), *size);
  const auto patches = PlanInfoStreamFixUp(
      image, static_cast<uint32_t>(request.annotations->size()));
  if (!patches) return false;
  for (const DumpPatch& patch : *patches) {
    if (!WriteFileAt(file.Get(), patch.offset, patch.bytes.data(),
                     patch.bytes.size())) {
      return false;
    }
  }
  return true;
}

}  // namespace lite
