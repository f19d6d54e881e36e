// The text of a multipart/form-data body: the form fields, the head of the
// one file part and the closing boundary. The file's bytes go between head
// and tail; the caller streams them. Pure byte logic.
#ifndef LITE_UTIL_CRASH_REPORTER_MULTIPART_BODY_H_
#define LITE_UTIL_CRASH_REPORTER_MULTIPART_BODY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lite {

// Fills the buffer with random bytes; false when it cannot.
using RandomBytesSource = std::function<bool(uint8_t* buffer, size_t size)>;

// "---MultipartBoundary-", 32 characters drawn uniformly from [0-9A-Za-z]
// with bytes of `random`, then "---". Empty when `random` fails or gives
// too few usable bytes.
std::string MakeMultipartBoundary(const RandomBytesSource& random);

// The header value: "multipart/form-data; boundary=" + boundary.
std::string MultipartContentType(std::string_view boundary);

// LF, CR, '"' and '%' become "%0a", "%0d", "%22" and "%25".
std::string EscapeMultipartName(std::string_view name);

struct MultipartFile {
  std::string field_name;
  std::string file_name;
  std::string content_type;
};

struct MultipartText {
  std::string head;  // the fields and the file part's headers
  std::string tail;  // after the file's bytes: CR LF and the last boundary
  // Fields left out because they carry the file part's name.
  std::vector<std::string> discarded;
};

// Every field of `fields` in name order, except one named like the file
// part, which is reserved for it.
MultipartText BuildMultipartText(
    std::string_view boundary, const std::map<std::string, std::string>& fields,
    const MultipartFile& file);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_MULTIPART_BODY_H_
