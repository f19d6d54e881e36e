/*
 * Checks that FrameChunk writes each piece's length as lower-case hexadecimal without leading
 * zeros, then CR LF, the bytes and CR LF, and that empty data gives the terminator.
 */
#include "lite_util/crash_reporter/http_chunk.h"

#include <gtest/gtest.h>

namespace lite {
namespace {

TEST(HttpChunkTest, LengthInLowerCaseHexWithoutLeadingZeros) {
  const struct {
    size_t size;
    const char* prefix;
  } cases[] = {
      {0, "0\r\n"},
      {1, "1\r\n"},
      {255, "ff\r\n"},
      {4096, "1000\r\n"},
      {kMaxChunkSize, "8000\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string data(c.size, 'd');
    EXPECT_EQ(FrameChunk(data), c.prefix + data + "\r\n");
  }
  EXPECT_EQ(FrameChunk(""), "0\r\n\r\n");
}

}  // namespace
}  // namespace lite
