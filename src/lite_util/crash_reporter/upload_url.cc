/*
 * Builds the crash upload URL from a host and the annotations. Three fixed annotation-to-parameter
 * pairs are looked up in table order. Each value found is percent-escaped by EscapeQueryValue, and
 * the whole "name=value" piece is trimmed by Limited so that it never ends inside a "%XX" escape.
 */
#include "lite_util/crash_reporter/upload_url.h"

namespace lite {

namespace {

// The unreserved characters of RFC 3986; every other byte, including each byte of a UTF-8
// sequence, is escaped.
bool KeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
}

// `piece` cut to the limit without splitting a "%XX" escape.
std::string Limited(std::string piece) {
  if (piece.size() <= kMaxQueryPieceLength) return piece;
  size_t cut = kMaxQueryPieceLength;
  // An escape starting at cut - 1 or cut - 2 would be split.
  for (size_t back = 1; back <= 2; ++back) {
    // Trace at limit 127 with "product=" and 118 letters: '%' sits at index 126 (cut - 1), so the
    // cut moves to 126 and the whole escape goes. With 117 letters, '%' sits at 125 (cut - 2), and
    // the cut moves to 125.
    if (piece[cut - back] == '%') {
      cut -= back;
      break;
    }
  }
  piece.resize(cut);
  return piece;
}

}  // namespace

std::string EscapeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(value.size());
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (KeptAsIs(byte)) {
      escaped.push_back(c);
    } else {
      escaped.push_back('%');
      // The high nibble, then the low one: 0xC3 becomes "C3".
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 0xF]);
    }
  }
  return escaped;
}

std::string BuildUploadUrl(
    std::string_view host,
    const std::map<std::string, std::string>& annotations) {
  // The table's order fixes the query order, whatever order the annotations have; annotations not
  // in the table are ignored.
  static constexpr struct {
    const char* annotation;
    const char* parameter;
  } kParameters[] = {
      {"prod", "product"},
      {"ver", "version"},
      {"guid", "guid"},
  };
  std::string url = std::string(host) + "/submit";
  char introducer = '?';
  for (const auto& parameter : kParameters) {
    auto found = annotations.find(parameter.annotation);
    if (found == annotations.end()) continue;
    url.push_back(introducer);
    // The limit applies to the whole piece, so a longer parameter name leaves less room for the
    // value.
    url += Limited(std::string(parameter.parameter) + "=" +
                   EscapeQueryValue(found->second));
    // Only a piece that was actually added switches the separator, so the first present parameter
    // always follows '?'.
    introducer = '&';
  }
  return url;
}

}  // namespace lite
