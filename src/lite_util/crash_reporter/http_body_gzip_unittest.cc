/*
 * Round-trips bodies through the gzip stream and zlib's own inflate. The input is split over
 * composite parts and the output is read in pieces from 1 byte up to 32768. A source error must
 * end the body and stay.
 */
#include "lite_util/crash_reporter/http_body_gzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

namespace lite {
namespace {

// Everything `body` gives, `piece` bytes at most per call; nullopt on an
// error.
std::optional<std::string> Drain(HttpBodyStream& body, size_t piece) {
  std::string out;
  std::string buffer(piece, '\0');
  // The cap on calls turns a body that never ends into a test failure instead of a hang.
  for (int calls = 0; calls < 1000000; ++calls) {
    const int64_t got =
        body.GetBytes(reinterpret_cast<uint8_t*>(buffer.data()), piece);
    if (got < 0) return std::nullopt;
    if (got == 0) return out;
    EXPECT_LE(static_cast<size_t>(got), piece);
    out.append(buffer.data(), static_cast<size_t>(got));
  }
  ADD_FAILURE() << "the body never ended";
  return std::nullopt;
}

// zlib's own inflate, reading the gzip wrapper.
std::string Gunzip(const std::string& compressed) {
  z_stream zlib = {};
  EXPECT_EQ(inflateInit2(&zlib, 15 + 16), Z_OK);
  zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  zlib.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  int result = Z_OK;
  while (result == Z_OK) {
    char buffer[1000];
    zlib.next_out = reinterpret_cast<Bytef*>(buffer);
    zlib.avail_out = sizeof(buffer);
    result = inflate(&zlib, Z_NO_FLUSH);
    out.append(buffer, sizeof(buffer) - zlib.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END);
  EXPECT_EQ(zlib.avail_in, 0u);  // nothing after the gzip member
  inflateEnd(&zlib);
  return out;
}

std::unique_ptr<HttpBodyStream> Parts(const std::string& whole) {
  // Three parts, so the compressor pulls across their borders.
  std::vector<std::unique_ptr<HttpBodyStream>> parts;
  // The empty middle part checks that the composite skips a part that is already at its end.
  const size_t third = whole.size() / 3;
  parts.push_back(
      std::make_unique<StringHttpBodyStream>(whole.substr(0, third)));
  parts.push_back(std::make_unique<StringHttpBodyStream>(""));
  parts.push_back(std::make_unique<StringHttpBodyStream>(whole.substr(third)));
  return std::make_unique<CompositeHttpBodyStream>(std::move(parts));
}

TEST(HttpBodyGzipTest, RoundTripThroughZlibsInflate) {
  std::mt19937 random(7);
  std::string noise(300000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const struct {
    std::string body;
    size_t piece;
  } cases[] = {
      {"", 32768},
      {"a", 1},
      {std::string(4096, 'x'), 7},
      {std::string(100000, 'y') + noise.substr(0, 5000), 32768},
      {noise, 32768},  // incompressible: the output outgrows the input
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.size());
    // An empty error callback is allowed.
    GzipHttpBodyStream gzip(Parts(c.body), nullptr);
    auto compressed = Drain(gzip, c.piece);
    ASSERT_TRUE(compressed);
    // Even an empty body gives a 10-byte gzip header and an 8-byte trailer.
    ASSERT_GE(compressed->size(), 18u);
    EXPECT_EQ(compressed->substr(0, 3), "\x1f\x8b\x08");  // gzip, deflate
    EXPECT_EQ(Gunzip(*compressed), c.body);
  }
  // The composite alone hands the parts over unchanged.
  auto plain = Drain(*Parts("abcdefgh"), 3);
  EXPECT_EQ(plain, "abcdefgh");
}

class FailingBody : public HttpBodyStream {
 public:
  int64_t GetBytes(uint8_t* buffer, size_t max_size) override {
    // One byte on the first call and -1 ever after, so compression has started when the error
    // arrives.
    if (calls_++ == 0) {
      buffer[0] = 'a';
      return 1;
    }
    return -1;
  }

 private:
  int calls_ = 0;
};

TEST(HttpBodyGzipTest, ASourceErrorEndsTheBodyWithAnError) {
  GzipHttpBodyStream gzip(std::make_unique<FailingBody>(), nullptr);
  EXPECT_FALSE(Drain(gzip, 100));
  uint8_t buffer[10];
  EXPECT_EQ(gzip.GetBytes(buffer, sizeof(buffer)), -1);  // and stays so
  EXPECT_EQ(ZlibErrorText("deflate", Z_STREAM_ERROR),
            "deflate: stream error (-2)");
}

}  // namespace
}  // namespace lite
