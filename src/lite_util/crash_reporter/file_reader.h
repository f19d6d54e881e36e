// Reading a file that crash capture wrote: as a dump image (random access,
// for the information stream's fix-up) and as a request body (in order,
// for the upload).
#ifndef LITE_UTIL_CRASH_REPORTER_FILE_READER_H_
#define LITE_UTIL_CRASH_REPORTER_FILE_READER_H_

#include <windows.h>

#include "lite_util/crash_reporter/http_body.h"
#include "lite_util/crash_reporter/minidump_info_stream.h"

namespace lite {

// The file behind `file` (not owned), with the size it had when this was
// made.
class FileDumpImage : public DumpImage {
 public:
  // `size`: the file's size, read once by the caller.
  FileDumpImage(HANDLE file, uint64_t size) : file_(file), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t size) override;

 private:
  HANDLE file_;
  uint64_t size_;
};

// The bytes of `file` (not owned) from its file pointer to its end.
class FileHttpBodyStream : public HttpBodyStream {
 public:
  explicit FileHttpBodyStream(HANDLE file) : file_(file) {}
  int64_t GetBytes(uint8_t* buffer, size_t max_size) override;

 private:
  HANDLE file_;
};

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_FILE_READER_H_
