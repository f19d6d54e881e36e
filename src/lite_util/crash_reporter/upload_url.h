// The address a crash report is sent to: the crash host's "/submit" with
// the product, its version and the guid taken from the annotations. Pure.
#ifndef LITE_UTIL_CRASH_REPORTER_UPLOAD_URL_H_
#define LITE_UTIL_CRASH_REPORTER_UPLOAD_URL_H_

#include <map>
#include <string>
#include <string_view>

namespace lite {

// Each query piece (name, "=", escaped value) is at most this long.
inline constexpr size_t kMaxQueryPieceLength = 127;

// ASCII letters, digits and "-_.~" stay; every other byte becomes "%" and
// two upper-case hexadecimal digits.
std::string EscapeQueryValue(std::string_view value);

// `host` (scheme, host, port) + "/submit", then "product", "version" and
// "guid" from the annotations "prod", "ver" and "guid", each only when
// present: the first after "?", the others after "&". A piece longer than
// kMaxQueryPieceLength is cut there, and an escape the cut would split is
// left out whole.
std::string BuildUploadUrl(
    std::string_view host,
    const std::map<std::string, std::string>& annotations);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_UPLOAD_URL_H_
