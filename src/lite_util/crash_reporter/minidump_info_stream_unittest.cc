/*
 * Tests the information stream's byte layout and its fix-up against a dump built in memory.
 * MakeDump places a header, a 100-byte stream of type 3, the information stream and then a
 * two-entry directory, so the stream lands at 132; Apply writes the patches onto a copy in order,
 * as the writer writes them to the file. The tests check the layout field by field, that a test
 * reader finds the ids and annotations after the fix-up, that each damaged dump is refused, and
 * that an already absolute annotations position is left alone.
 */
#include "lite_util/crash_reporter/minidump_info_stream.h"

#include <gtest/gtest.h>

#include "test/support/minidump_test_reader.h"

namespace lite {
namespace {

const GuidBytes kReportId = {1, 2,  3,  4,  5,  6,  7,  8,
                             9, 10, 11, 12, 13, 14, 15, 16};
const GuidBytes kClientId = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                             0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

uint32_t At(const std::string& bytes, size_t offset) {
  return *test::DumpUint32(bytes, offset);
}

// Little-endian write of four bytes at offset, matching the stream's encoding.
void Put(std::string* bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = (value >> (8 * i)) & 0xFF;
}

std::string Uint32Bytes(uint32_t value) {
  std::string bytes(4, '\0');
  Put(&bytes, 0, value);
  return bytes;
}

// A dump as the system writes one: header, a stream of another type, the
// information stream at `position`, and the directory at the end.
struct FakeDump {
  std::string bytes;
  uint32_t position = 0;
};

FakeDump MakeDump(const std::string& stream) {
  FakeDump dump;
  // A zeroed 32-byte header; only the signature, stream count and directory position are filled
  // in.
  dump.bytes = std::string(32, '\0');
  Put(&dump.bytes, 0, kMinidumpSignature);
  dump.bytes += std::string(100, 'x');  // another stream at 32
  // The information stream starts right after: 32 + 100 = 132.
  dump.position = static_cast<uint32_t>(dump.bytes.size());
  dump.bytes += stream;
  const uint32_t directory = static_cast<uint32_t>(dump.bytes.size());
  // Entries are type, size and position; the first describes the 100-byte stream of type 3 at 32.
  dump.bytes += Uint32Bytes(3) + Uint32Bytes(100) + Uint32Bytes(32);
  dump.bytes += Uint32Bytes(kInfoStreamType) +
                Uint32Bytes(static_cast<uint32_t>(stream.size())) +
                Uint32Bytes(dump.position);
  // Stream count and directory position are set last, once the directory's place is known.
  Put(&dump.bytes, 8, 2);
  Put(&dump.bytes, 12, directory);
  return dump;
}

// Patches apply in list order, so the entries' patch lands after the annotations position's.
std::string Apply(std::string bytes, const std::vector<DumpPatch>& patches) {
  for (const DumpPatch& patch : patches) {
    bytes.replace(patch.offset, patch.bytes.size(), patch.bytes);
  }
  return bytes;
}

const std::map<std::string, std::string> kAnnotations = {
    {"uid", "A0A1A2A3"}, {"ver", "26.12.0.17"}, {"z", "last"}};

TEST(MinidumpInfoStreamTest, LayoutBeforeTheFixUp) {
  const std::string stream =
      BuildInfoStream(kReportId, kClientId, {{"ab", "x"}, {"c", ""}});
  // Strings: "ab" (4 + 2 + 1), "x" (4 + 1 + 1), "c" (6), "" (5) = 24.
  ASSERT_EQ(stream.size(), 52u + 4 + 16 + 24);
  EXPECT_EQ(At(stream, 0), 1u);
  EXPECT_EQ(stream.substr(4, 16),
            std::string(kReportId.begin(), kReportId.end()));
  EXPECT_EQ(stream.substr(20, 16),
            std::string(kClientId.begin(), kClientId.end()));
  // Count, two entry pairs and strings: 4 + 16 + 24 = 44.
  EXPECT_EQ(At(stream, 36), 4u + 16 + 24);
  EXPECT_EQ(At(stream, 40), 52u);
  EXPECT_EQ(At(stream, 44), 0u);
  EXPECT_EQ(At(stream, 48), 0u);
  EXPECT_EQ(At(stream, 52), 2u);
  // Name and value positions count from the string area.
  EXPECT_EQ(At(stream, 56), 0u);
  // Each position is the previous one plus that record's 4 + length + 1 bytes: 0, 7, 13, 19.
  EXPECT_EQ(At(stream, 60), 7u);
  EXPECT_EQ(At(stream, 64), 13u);
  EXPECT_EQ(At(stream, 68), 19u);
  EXPECT_EQ(stream.substr(72, 7), std::string("\2\0\0\0ab\0", 7));
  // The last record is the empty value: a zero length and its terminating null.
  EXPECT_EQ(stream.substr(72 + 19), std::string("\0\0\0\0\0", 5));
}

TEST(MinidumpInfoStreamTest, FixUpMakesFileOffsetsAReaderFollows) {
  FakeDump dump = MakeDump(BuildInfoStream(kReportId, kClientId, kAnnotations));
  MemoryDumpImage image(dump.bytes);
  auto patches = PlanInfoStreamFixUp(image, 3);
  ASSERT_TRUE(patches);
  const std::string fixed = Apply(dump.bytes, *patches);
  // The annotations position now reads as a file offset: 132 + 52.
  EXPECT_EQ(At(fixed, dump.position + 40), dump.position + 52);

  auto info = test::ReadDumpInfo(fixed);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->annotations, kAnnotations);
  EXPECT_EQ(info->report_id, kReportId);
  EXPECT_EQ(info->client_id, kClientId);
  // Both streams are listed in directory order.
  EXPECT_EQ(info->stream_types, (std::vector<uint32_t>{3, kInfoStreamType}));
  // Before the fix-up the positions lead nowhere sensible.
  auto unfixed = test::ReadDumpInfo(dump.bytes);
  EXPECT_TRUE(!unfixed || unfixed->annotations != kAnnotations);
}

TEST(MinidumpInfoStreamTest, DamagedDumpsAreRefusedWithoutReadingOutside) {
  const std::string stream =
      BuildInfoStream(kReportId, kClientId, kAnnotations);
  const FakeDump good = MakeDump(stream);
  const uint32_t directory = At(good.bytes, 12);
  const uint32_t p = good.position;
  // For "string position at the stream's end" the first name's position equals the string area's
  // size, so its absolute offset is the stream's end and no four-byte length fits; "count huge"
  // passes its own count so only the entries' size check can refuse it.
  struct Case {
    const char* what;
    size_t offset;  // where a 32-bit value is overwritten
    uint32_t value;
    size_t keep;  // bytes kept (the rest cut off); 0: all
    uint32_t expected_count = 3;
  } cases[] = {
      {"signature", 0, 0x12345678, 0},
      {"directory past the end", 12, 0xFFFFFFF0, 0},
      {"stream count past the end", 8, 0x20000000, 0},
      {"no information stream", directory + 12, 7, 0},
      {"stream past the end", directory + 20, 0xFFFFFF00, 0},
      {"stream size past the end", directory + 16, 0xFFFFFF00, 0},
      {"stream too small for its record", directory + 16, 40, 0},
      {"count differs", p + 52, 4, 0},
      {"count huge", p + 52, 0x7FFFFFFF, 0, 0x7FFFFFFF},
      {"string position past the stream", p + 60, 0xFFFFFFF0, 0},
      {"string position at the stream's end", p + 56,
       static_cast<uint32_t>(stream.size() - 56 - 24), 0},
      {"file cut inside the header", 0, kMinidumpSignature, 20},
      {"file cut inside the stream", 0, kMinidumpSignature, p + 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good.bytes;
    Put(&bytes, c.offset, c.value);
    // A cut to 20 bytes leaves no full header; a cut to p + 60 removes the directory the header
    // points to.
    if (c.keep) bytes.resize(c.keep);
    MemoryDumpImage image(bytes);
    EXPECT_FALSE(PlanInfoStreamFixUp(image, c.expected_count));
  }
}

TEST(MinidumpInfoStreamTest, AnnotationsPositionFixedOnlyWhileItReads52) {
  FakeDump dump = MakeDump(BuildInfoStream(kReportId, kClientId, kAnnotations));
  // The annotations position is preset to its absolute value, as after an earlier fix-up.
  Put(&dump.bytes, dump.position + 40, dump.position + 52);
  MemoryDumpImage image(dump.bytes);
  auto patches = PlanInfoStreamFixUp(image, 3);
  ASSERT_TRUE(patches);
  ASSERT_EQ(patches->size(), 1u);  // the entries only
  // Entries start after the 52-byte record and the 4-byte count.
  EXPECT_EQ(patches->back().offset, dump.position + 56u);
}

}  // namespace
}  // namespace lite
