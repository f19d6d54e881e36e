/*
 * Tests ReadMsiAppendix against appendices that MakeImage builds in memory. The Read helper places
 * an image at the end of a file of any size up to 2^64 - 1 bytes. It fails the test whenever the
 * reader asks for a range outside the file or the image. Single fields are overwritten one at a
 * time to check that each damaged marker, offset or size stops at the expected error with no
 * package or signature. Failing reads are checked the same way.
 */
#include "lite_installer/brand/msi_appendix.h"

#include <cstring>
#include <string>

#include "gtest/gtest.h"

namespace lite {
namespace {

constexpr GuidBytes kMarker = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                               0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78};
// Differs from kMarker in its last byte only, which is the byte the tail-marker case below
// overwrites.
constexpr GuidBytes kOther = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56,
                              0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x79};
constexpr uint64_t kMax64 = ~uint64_t{0};

// Writes the low `size` bytes of `value` at `at`, least significant first; the string must already
// reach at + size.
void PutLittleEndian(std::string* bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) {
    (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
  }
}

std::string Marker(const GuidBytes& guid) {
  return std::string(reinterpret_cast<const char*>(guid.data()), guid.size());
}

// The end of a file: `head` (the MSI's data), the appendix with `package`
// and `signature`, `gap` bytes, then T and the tail marker.
struct Image {
  std::string bytes;
  size_t start = 0;  // T within `bytes`
};

// The size fields start as zeros and are filled in afterwards. T is set to image.start, which is
// the right file offset only when the image is the whole file.
Image MakeImage(const std::string& head, const std::string& package,
                const std::string& signature, size_t gap = 0) {
  Image image;
  image.start = head.size();
  image.bytes = head + Marker(kMarker) + std::string(4, '\0') + package +
                std::string(4, '\0') + signature + std::string(gap, 'g') +
                std::string(8, '\0') + Marker(kMarker);
  PutLittleEndian(&image.bytes, image.start + 16, package.size(), 4);
  PutLittleEndian(&image.bytes, image.start + 20 + package.size(),
                  signature.size(), 4);
  PutLittleEndian(&image.bytes, image.bytes.size() - 24, image.start, 8);
  return image;
}

// Reads `image` as the last bytes of a file of `file_size` bytes; every
// request must lie inside the file and, in these tests, inside the image.
MsiAppendix Read(const std::string& image, uint64_t file_size,
                 const GuidBytes& marker = kMarker) {
  // `base` is the file offset of the image's first byte; HugeFiles rewrites T to match it.
  const uint64_t base = file_size - image.size();
  return ReadMsiAppendix(
      file_size, marker, [&](uint64_t offset, void* buffer, size_t size) {
        EXPECT_LE(offset, file_size);
        EXPECT_LE(size, file_size - offset);
        // The range is checked by subtraction, because offset + size could wrap near 2^64.
        if (offset < base || offset - base > image.size() ||
            size > image.size() - (offset - base)) {
          ADD_FAILURE() << "read outside the image at " << offset;
          return false;
        }
        std::memcpy(buffer, image.data() + (offset - base), size);
        return true;
      });
}

MsiAppendix Read(const std::string& image) { return Read(image, image.size()); }

TEST(MsiAppendixTest, ReadsThePackageAndTheSignature) {
  for (size_t gap : {0, 3}) {
    Image image = MakeImage("MSI data", "zip bytes", "signature", gap);
    MsiAppendix appendix = Read(image.bytes);
    EXPECT_EQ(appendix.error, MsiAppendixError::kNone);
    EXPECT_EQ(appendix.package, "zip bytes");
    EXPECT_EQ(appendix.signature, "signature");
  }
}

TEST(MsiAppendixTest, EveryMarkerSizeAndOffsetWrongInTurn) {
  const Image good = MakeImage("MSI", "zip", "sig");
  // For good, the layout is: T at 3, Z at 19, G at 26, T's field at 33, tail at 41, 57 bytes in
  // all. The reader's end is therefore 33.
  const size_t z = good.start + 16;            // Z
  const size_t g = good.start + 20 + 3;        // G
  const size_t t = good.bytes.size() - 24;     // T
  const size_t tail = good.bytes.size() - 16;  // tail marker
  const size_t end = good.bytes.size();
  // For Z = 7: left is 33 - 19 = 14, so Z may be at most 6. For G = 4: after a 3-byte package, 7
  // bytes are left, so G may be at most 3. With Z = 6, the G read at 29 takes a zero byte plus
  // "sig", and that value is far above the 0 bytes left. T = 10 leaves 23 bytes, one short of 24.
  const struct {
    const char* name;
    size_t at;
    uint64_t value;
    int size;
    MsiAppendixError error;
  } kCases[] = {
      {"tail marker", tail + 15, 0x79, 1, MsiAppendixError::kTailMismatch},
      {"start marker", good.start, 0x79, 1, MsiAppendixError::kStartMismatch},
      {"T at the tail", t, t, 8, MsiAppendixError::kStartMarkerPosition},
      {"T beyond the file", t, end + 1, 8,
       MsiAppendixError::kStartMarkerPosition},
      {"T = 2^64 - 1", t, kMax64, 8, MsiAppendixError::kStartMarkerPosition},
      {"T one short of an appendix", t, t - 23, 8,
       MsiAppendixError::kStartMarkerPosition},
      {"T inside the MSI data", t, 1, 8, MsiAppendixError::kStartMismatch},
      {"Z = 0", z, 0, 4, MsiAppendixError::kPackageSize},
      {"Z one beyond the file", z, t - (z + 4) - 4 + 1, 4,
       MsiAppendixError::kPackageSize},
      {"Z = 2^32 - 1", z, 0xffffffff, 4, MsiAppendixError::kPackageSize},
      {"G = 0", g, 0, 4, MsiAppendixError::kSignatureSize},
      {"G one beyond the file", g, t - (g + 4) + 1, 4,
       MsiAppendixError::kSignatureSize},
      {"G = 2^32 - 1", g, 0xffffffff, 4, MsiAppendixError::kSignatureSize},
      // Both sizes fit alone, not together: T + 24 + Z + G beyond the end.
      {"Z leaves no room for the signature", z, 6, 4,
       MsiAppendixError::kSignatureSize},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an unchanged copy, so only one field is wrong at a time.
    std::string bytes = good.bytes;
    PutLittleEndian(&bytes, c.at, c.value, c.size);
    MsiAppendix appendix = Read(bytes);
    EXPECT_EQ(appendix.error, c.error);
    EXPECT_TRUE(appendix.package.empty());
    EXPECT_TRUE(appendix.signature.empty());
  }
}

TEST(MsiAppendixTest, MismatchesReportTheMarkerFound) {
  Image image = MakeImage("", "zip", "sig");
  MsiAppendix appendix = Read(image.bytes, image.bytes.size(), kOther);
  EXPECT_EQ(appendix.error, MsiAppendixError::kTailMismatch);
  // The tail is the first marker checked, so found_marker holds the tail's kMarker.
  EXPECT_EQ(appendix.found_marker, kMarker);
}

TEST(MsiAppendixTest, ShortFiles) {
  const std::string tail_only = Marker(kMarker);
  // A 15-byte file cannot hold the tail marker, and 23 bytes cannot hold T and the marker. With 24
  // bytes and T = 0, end is 0, which leaves no room.
  EXPECT_EQ(Read(tail_only.substr(1)).error,
            MsiAppendixError::kTailMarkerPosition);
  EXPECT_EQ(Read(std::string(7, 't') + tail_only).error,
            MsiAppendixError::kTargetPositionPosition);
  // T and the tail with no room for an appendix before them.
  std::string trailer = std::string(8, '\0') + tail_only;
  EXPECT_EQ(Read(trailer).error, MsiAppendixError::kStartMarkerPosition);
}

// A file of nearly 2^64 bytes, or of just over 4 GiB, whose last bytes are
// the image: offsets and sizes near the limits must neither wrap nor be
// read outside the file.
TEST(MsiAppendixTest, HugeFiles) {
  for (uint64_t file_size : {kMax64, kMax64 - 1, (uint64_t{1} << 32) + 5}) {
    SCOPED_TRACE(file_size);
    Image image = MakeImage("", "zip", "sig");
    const uint64_t base = file_size - image.bytes.size();
    // MakeImage set T to 0; it is rewritten to base, the image's offset within the large file.
    PutLittleEndian(&image.bytes, image.bytes.size() - 24, base, 8);
    MsiAppendix appendix = Read(image.bytes, file_size);
    EXPECT_EQ(appendix.error, MsiAppendixError::kNone);
    EXPECT_EQ(appendix.package, "zip");

    // A Z that would reach past 2^64 from T.
    std::string bytes = image.bytes;
    // Z sits at offset 16 because start is 0 here, and this value is far above both
    // kMaxAppendedPackageSize and the space left.
    PutLittleEndian(&bytes, 16, 0xfffffff0, 4);
    EXPECT_EQ(Read(bytes, file_size).error, MsiAppendixError::kPackageSize);
  }
}

TEST(MsiAppendixTest, FailedReadsStopAtTheirStep) {
  const Image image = MakeImage("MSI", "zip", "sig");
  const uint64_t size = image.bytes.size();
  const struct {
    uint64_t failing_offset;
    MsiAppendixError error;
  } kCases[] = {
      {size - 16, MsiAppendixError::kTailMarkerRead},
      {size - 24, MsiAppendixError::kTargetPositionRead},
      {image.start, MsiAppendixError::kStartMarkerRead},
      {image.start + 16, MsiAppendixError::kPackageSize},
      {image.start + 20, MsiAppendixError::kPackageData},
      {image.start + 23, MsiAppendixError::kSignatureSize},
      {image.start + 27, MsiAppendixError::kSignatureData},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failing_offset);
    // The file is the image itself, so the lambda copies straight from it. It fails only the read
    // that starts at c.failing_offset; the offsets follow the layout for a 3-byte package.
    MsiAppendix appendix = ReadMsiAppendix(
        size, kMarker, [&](uint64_t offset, void* buffer, size_t count) {
          if (offset == c.failing_offset) return false;
          std::memcpy(buffer, image.bytes.data() + offset, count);
          return true;
        });
    EXPECT_EQ(appendix.error, c.error);
  }
}

}  // namespace
}  // namespace lite
