// Chunked transfer coding of a request body: each piece is its length in
// lower-case hexadecimal without leading zeros, CR LF, the bytes and CR LF;
// the body ends with the empty piece "0" CR LF CR LF. Pure byte logic.
#ifndef LITE_UTIL_CRASH_REPORTER_HTTP_CHUNK_H_
#define LITE_UTIL_CRASH_REPORTER_HTTP_CHUNK_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lite {

// The largest piece sent at once ("8000" in hexadecimal).
inline constexpr size_t kMaxChunkSize = 32768;

// One framed piece; an empty `data` gives the last piece.
std::string FrameChunk(std::string_view data);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_HTTP_CHUNK_H_
