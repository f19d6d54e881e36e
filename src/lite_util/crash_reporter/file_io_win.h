// The file calls of crash capture: open, read and write exactly at an
// offset, size. Each failure leaves the system's last error.
#ifndef LITE_UTIL_CRASH_REPORTER_FILE_IO_WIN_H_
#define LITE_UTIL_CRASH_REPORTER_FILE_IO_WIN_H_

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/scoped_handle.h"

namespace lite {

// An existing file for reading, shared for reading.
base::ScopedFile OpenFileForRead(const std::wstring& path);
// A new file (never an existing one) for reading and writing, not shared.
base::ScopedFile CreateNewFileForReadWrite(const std::wstring& path);

std::optional<uint64_t> GetFileSize(HANDLE file);

// Reads from the file pointer: the count (0 at the end), or -1.
int64_t ReadFileSome(HANDLE file, void* buffer, size_t size);

// Exactly `size` bytes at `offset`; a short read or write fails.
bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, size_t size);
bool WriteFileAt(HANDLE file, uint64_t offset, const void* buffer, size_t size);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_FILE_IO_WIN_H_
