/*
 * Adapts an open file, not owned here, to the dump-image interface (bounded reads at an offset)
 * and to the request-body interface (reads in order).
 */
#include "lite_util/crash_reporter/file_reader.h"

#include "lite_util/crash_reporter/file_io_win.h"

namespace lite {

bool FileDumpImage::ReadAt(uint64_t offset, void* out, size_t size) {
  // The check is written as size > size_ - offset so it cannot overflow: with size_ 100 and offset
  // 90, a 20-byte read fails because 20 > 10.
  if (offset > size_ || size > size_ - offset) return false;
  return ReadFileAt(file_, offset, out, size);
}

int64_t FileHttpBodyStream::GetBytes(uint8_t* buffer, size_t max_size) {
  return ReadFileSome(file_, buffer, max_size);
}

}  // namespace lite
