// A request body produced piece by piece, so that a large file need not be
// held in memory: text, and several bodies one after another. Pure.
#ifndef LITE_UTIL_CRASH_REPORTER_HTTP_BODY_H_
#define LITE_UTIL_CRASH_REPORTER_HTTP_BODY_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lite {

class HttpBodyStream {
 public:
  virtual ~HttpBodyStream() = default;
  // Copies up to `max_size` (> 0) next bytes into `buffer`: the count, 0 at
  // the end of the body, -1 on an error (the body is then unusable).
  virtual int64_t GetBytes(uint8_t* buffer, size_t max_size) = 0;
};

class StringHttpBodyStream : public HttpBodyStream {
 public:
  explicit StringHttpBodyStream(std::string text) : text_(std::move(text)) {}
  int64_t GetBytes(uint8_t* buffer, size_t max_size) override;

 private:
  std::string text_;
  size_t position_ = 0;
};

// The parts' bytes in order.
class CompositeHttpBodyStream : public HttpBodyStream {
 public:
  explicit CompositeHttpBodyStream(
      std::vector<std::unique_ptr<HttpBodyStream>> parts)
      : parts_(std::move(parts)) {}
  int64_t GetBytes(uint8_t* buffer, size_t max_size) override;

 private:
  std::vector<std::unique_ptr<HttpBodyStream>> parts_;
  size_t current_ = 0;
};

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_HTTP_BODY_H_
