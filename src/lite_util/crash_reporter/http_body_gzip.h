// A body compressed on the fly into the gzip format (zlib's deflate with
// the gzip wrapper, default level, memory level 8, default strategy). The
// source is pulled in pieces of 4096 bytes.
#ifndef LITE_UTIL_CRASH_REPORTER_HTTP_BODY_GZIP_H_
#define LITE_UTIL_CRASH_REPORTER_HTTP_BODY_GZIP_H_

#include <zlib.h>

#include <functional>
#include <memory>
#include <string>

#include "lite_util/crash_reporter/http_body.h"

namespace lite {

class GzipHttpBodyStream : public HttpBodyStream {
 public:
  // `report_error` receives the text of a zlib failure ("deflateInit2: " or
  // "deflate: ", zlib's message and " (code)"); may be empty.
  GzipHttpBodyStream(std::unique_ptr<HttpBodyStream> source,
                     std::function<void(const std::string&)> report_error);
  ~GzipHttpBodyStream() override;
  GzipHttpBodyStream(const GzipHttpBodyStream&) = delete;
  GzipHttpBodyStream& operator=(const GzipHttpBodyStream&) = delete;

  int64_t GetBytes(uint8_t* buffer, size_t max_size) override;

 private:
  enum class State { kNotStarted, kCompressing, kFinishing, kDone, kError };

  int64_t Fail(const char* call, int code);

  std::unique_ptr<HttpBodyStream> source_;
  std::function<void(const std::string&)> report_error_;
  z_stream zlib_ = {};
  bool zlib_ready_ = false;
  State state_ = State::kNotStarted;
  uint8_t input_[4096];
};

// "<call>: <zlib's message for code> (<code>)".
std::string ZlibErrorText(const char* call, int code);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_HTTP_BODY_GZIP_H_
