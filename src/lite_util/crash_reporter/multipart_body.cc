/*
 * Builds the text of a multipart/form-data upload that carries form fields and one file.
 * MakeMultipartBoundary turns bytes from a caller-supplied source into a random boundary by
 * rejection sampling. BuildMultipartText writes the fields and the file part's headers into head,
 * and the closing delimiter into tail. Names pass through EscapeMultipartName so that no name can
 * end its quoted string or its header line. The caller sends head, then the file's bytes, then
 * tail, and uses the same boundary in MultipartContentType for the header.
 */
#include "lite_util/crash_reporter/multipart_body.h"

namespace lite {

namespace {

constexpr char kBoundaryAlphabet[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr size_t kAlphabetSize = sizeof(kBoundaryAlphabet) - 1;  // 62
// Bytes at or above this would favour the first characters.
constexpr unsigned kUsableBytes = 256 - 256 % kAlphabetSize;  // 248
constexpr size_t kBoundaryCharacters = 32;
// A source that keeps giving unusable bytes is broken; stop after this many.
constexpr int kMaxRandomRounds = 16;

constexpr char kCrLf[] = "\r\n";

}  // namespace

std::string MakeMultipartBoundary(const RandomBytesSource& random) {
  std::string drawn;
  for (int round = 0;
       round < kMaxRandomRounds && drawn.size() < kBoundaryCharacters;
       ++round) {
    // Each round asks for 64 bytes, twice the 32 needed. At most 8 values in 256 are rejected, so
    // one round nearly always suffices, and kMaxRandomRounds bounds the loop.
    uint8_t bytes[kBoundaryCharacters * 2];
    // A failure in any round, even after some characters were drawn, gives an empty result rather
    // than a short boundary.
    if (!random(bytes, sizeof(bytes))) return std::string();
    for (uint8_t byte : bytes) {
      if (byte >= kUsableBytes) continue;
      drawn.push_back(kBoundaryAlphabet[byte % kAlphabetSize]);
      // Stops in the middle of the buffer and drops its remaining bytes; the loop condition then
      // ends the rounds.
      if (drawn.size() == kBoundaryCharacters) break;
    }
  }
  // For example, a source that gives only 0xFF bytes runs all 16 rounds without drawing a
  // character and ends here.
  if (drawn.size() < kBoundaryCharacters) return std::string();
  return "---MultipartBoundary-" + drawn + "---";
}

std::string MultipartContentType(std::string_view boundary) {
  return "multipart/form-data; boundary=" + std::string(boundary);
}

std::string EscapeMultipartName(std::string_view name) {
  std::string escaped;
  escaped.reserve(name.size());
  for (char c : name) {
    switch (c) {
      case '\n':
        escaped += "%0a";
        break;
      case '\r':
        escaped += "%0d";
        break;
      case '"':
        escaped += "%22";
        break;
      // '%' is escaped too, so a literal "%0a" in a name cannot be read back as an escaped
      // newline.
      case '%':
        escaped += "%25";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

MultipartText BuildMultipartText(
    std::string_view boundary, const std::map<std::string, std::string>& fields,
    const MultipartFile& file) {
  MultipartText text;
  const std::string separator = "--" + std::string(boundary) + kCrLf;
  for (const auto& [name, value] : fields) {
    // The map yields names in sorted order. A field named like the file part is left out and
    // listed in discarded, so that name appears only once in the body.
    if (name == file.field_name) {
      text.discarded.push_back(name);
      continue;
    }
    text.head += separator;
    text.head += "Content-Disposition: form-data; name=\"" +
                 EscapeMultipartName(name) + "\"" + kCrLf + kCrLf;
    // Values are written unescaped; only names are escaped.
    text.head += value;
    text.head += kCrLf;
  }
  text.head += separator;
  text.head += "Content-Disposition: form-data; name=\"" +
               EscapeMultipartName(file.field_name) + "\"; filename=\"" +
               EscapeMultipartName(file.file_name) + "\"" + kCrLf;
  text.head += "Content-Type: " + file.content_type + kCrLf + kCrLf;
  // The leading CR LF ends the file's bytes before the closing delimiter "--boundary--".
  text.tail = std::string(kCrLf) + "--" + std::string(boundary) + "--" + kCrLf;
  return text;
}

}  // namespace lite
