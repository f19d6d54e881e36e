/*
 * Implements the text body and the body that chains several parts, both filling the caller's
 * buffer.
 */
#include "lite_util/crash_reporter/http_body.h"

#include <algorithm>
#include <cstring>

namespace lite {

int64_t StringHttpBodyStream::GetBytes(uint8_t* buffer, size_t max_size) {
  // position_ never passes text_.size(), so at the end count is 0, the end-of-body signal.
  const size_t count = std::min(max_size, text_.size() - position_);
  if (count != 0) std::memcpy(buffer, text_.data() + position_, count);
  position_ += count;
  return static_cast<int64_t>(count);
}

int64_t CompositeHttpBodyStream::GetBytes(uint8_t* buffer, size_t max_size) {
  size_t filled = 0;
  // Fills as much of the buffer as the parts allow, crossing part borders and skipping parts that
  // return 0. An error from any part returns -1, even after bytes were copied in this call.
  while (filled < max_size && current_ < parts_.size()) {
    const int64_t got =
        parts_[current_]->GetBytes(buffer + filled, max_size - filled);
    if (got < 0) return -1;
    if (got == 0) {
      ++current_;
      continue;
    }
    filled += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(filled);
}

}  // namespace lite
