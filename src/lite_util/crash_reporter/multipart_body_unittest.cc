/*
 * Checks the field order and escaping of the multipart head and tail, the reserved file-part name,
 * and boundary drawing from fixed, failing and unusable byte sources.
 */
#include "lite_util/crash_reporter/multipart_body.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lite {
namespace {

// The map stores "brand_id" before "uid", so brand_id's part comes first even though uid is listed
// first here.
TEST(MultipartBodyTest, FieldsInNameOrderThenTheFilePart) {
  const MultipartText text = BuildMultipartText(
      "B", {{"uid", "0A"}, {"brand_id", "zarvex"}},
      {"upload_file_minidump", "0A.dmp", "application/octet-stream"});
  EXPECT_EQ(text.head,
            "--B\r\n"
            "Content-Disposition: form-data; name=\"brand_id\"\r\n\r\n"
            "zarvex\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"uid\"\r\n\r\n"
            "0A\r\n"
            "--B\r\n"
            "Content-Disposition: form-data; name=\"upload_file_minidump\"; "
            "filename=\"0A.dmp\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n");
  EXPECT_EQ(text.tail, "\r\n--B--\r\n");
  EXPECT_TRUE(text.discarded.empty());
}

TEST(MultipartBodyTest, TheFilePartsNameIsReservedAndNamesAreEscaped) {
  const MultipartText text = BuildMultipartText(
      "B", {{"upload_file_minidump", "x"}, {"a\"b%c\r\nd", "v\"%"}},
      {"upload_file_minidump", "q\".dmp", "t"});
  // The field that shares the file part's name is reported in discarded and never written as a
  // field of its own.
  EXPECT_EQ(text.discarded, std::vector<std::string>{"upload_file_minidump"});
  EXPECT_EQ(text.head,
            "--B\r\n"
            "Content-Disposition: form-data; name=\"a%22b%25c%0d%0ad\"\r\n\r\n"
            "v\"%\r\n"  // values go as they are
            "--B\r\n"
            "Content-Disposition: form-data; name=\"upload_file_minidump\"; "
            "filename=\"q%22.dmp\"\r\n"
            "Content-Type: t\r\n\r\n");
}

TEST(MultipartBodyTest, BoundaryDrawsUniformlyAndStopsOnABrokenSource) {
  // 0..61 map to the 62 characters; 248 and above are skipped (they would
  // favour the first characters); 62 wraps to '0'.
  std::vector<uint8_t> bytes = {0, 9, 10, 35, 36, 61, 248, 255, 62, 247};
  // The padding fills the 64 bytes the boundary code asks for in each round, so memcpy never reads
  // past the vector.
  bytes.resize(64, 1);
  auto fixed = [&](uint8_t* buffer, size_t size) {
    std::memcpy(buffer, bytes.data(), size);
    return true;
  };
  // Trace: 0, 9, 10, 35, 36 and 61 give "09AZaz"; 248 and 255 are skipped; 62 % 62 = 0 gives '0';
  // 247 % 62 = 61 gives 'z'. The 24 remaining characters come from the 1 bytes, giving '1'.
  EXPECT_EQ(MakeMultipartBoundary(fixed),
            "---MultipartBoundary-09AZaz0z111111111111111111111111---");

  auto failing = [](uint8_t*, size_t) { return false; };
  EXPECT_EQ(MakeMultipartBoundary(failing), "");
  auto unusable = [](uint8_t* buffer, size_t size) {
    std::memset(buffer, 0xFF, size);
    return true;
  };
  // Every 0xFF byte is at or above 248, so all 16 rounds yield nothing and the result is empty.
  EXPECT_EQ(MakeMultipartBoundary(unusable), "");
  EXPECT_EQ(MultipartContentType("---X---"),
            "multipart/form-data; boundary=---X---");
}

}  // namespace
}  // namespace lite
