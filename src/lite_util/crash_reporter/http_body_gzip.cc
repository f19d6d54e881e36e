/*
 * Compresses a source body lazily. zlib is set up on the first GetBytes call; each call then pulls
 * 4096-byte pieces of the source into input_ and deflates until some output exists. When the
 * source ends, the stream is finished with Z_FINISH. The state goes kNotStarted, kCompressing,
 * kFinishing, kDone; kError can follow any step and then stays, so later calls return -1.
 */
#include "lite_util/crash_reporter/http_body_gzip.h"

namespace lite {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 31: the gzip wrapper
constexpr int kMemoryLevel = 8;

}  // namespace

std::string ZlibErrorText(const char* call, int code) {
  return std::string(call) + ": " + zError(code) + " (" + std::to_string(code) +
         ")";
}

GzipHttpBodyStream::GzipHttpBodyStream(
    std::unique_ptr<HttpBodyStream> source,
    std::function<void(const std::string&)> report_error)
    : source_(std::move(source)), report_error_(std::move(report_error)) {}

// deflateEnd runs only after deflateInit2 succeeded, so a stream never started or failed at setup
// is not ended.
GzipHttpBodyStream::~GzipHttpBodyStream() {
  if (zlib_ready_) deflateEnd(&zlib_);
}

int64_t GzipHttpBodyStream::Fail(const char* call, int code) {
  if (report_error_) report_error_(ZlibErrorText(call, code));
  state_ = State::kError;
  return -1;
}

int64_t GzipHttpBodyStream::GetBytes(uint8_t* buffer, size_t max_size) {
  // An error or the end is remembered, so repeated calls keep returning -1 or 0.
  if (state_ == State::kError) return -1;
  if (state_ == State::kDone) return 0;
  if (state_ == State::kNotStarted) {
    const int result =
        deflateInit2(&zlib_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits,
                     kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) return Fail("deflateInit2", result);
    zlib_ready_ = true;
    state_ = State::kCompressing;
  }

  // zlib counts in 32-bit units.
  const uInt room =
      static_cast<uInt>(max_size > 0x7FFFFFFF ? 0x7FFFFFFF : max_size);
  zlib_.next_out = buffer;
  zlib_.avail_out = room;
  // The loop repeats until deflate has written at least one byte or the stream is done, so a call
  // returns 0 only at the end. Z_BUF_ERROR just means no progress this round, and the loop goes on
  // to pull more input.
  while (zlib_.avail_out == room) {
    int flush = Z_NO_FLUSH;
    // The next source piece is pulled only after zlib has taken all of the previous one, since
    // input_ is reused.
    if (state_ == State::kCompressing && zlib_.avail_in == 0) {
      const int64_t got = source_->GetBytes(input_, sizeof(input_));
      // A source error is not a zlib failure, so report_error_ is not called.
      if (got < 0) {
        state_ = State::kError;
        return -1;
      }
      if (got == 0) {
        // From now on every round passes Z_FINISH, across calls if need be, until deflate reports
        // Z_STREAM_END.
        state_ = State::kFinishing;
      } else {
        zlib_.next_in = input_;
        zlib_.avail_in = static_cast<uInt>(got);
      }
    }
    if (state_ == State::kFinishing) flush = Z_FINISH;
    const int result = deflate(&zlib_, flush);
    if (result == Z_STREAM_END) {
      state_ = State::kDone;
      break;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) return Fail("deflate", result);
  }
  // The count is whatever part of the caller's room deflate filled in this call.
  return static_cast<int64_t>(room - zlib_.avail_out);
}

}  // namespace lite
