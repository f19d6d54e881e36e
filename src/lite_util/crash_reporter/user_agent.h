// The user agent of the crash report transport. Pure.
#ifndef LITE_UTIL_CRASH_REPORTER_USER_AGENT_H_
#define LITE_UTIL_CRASH_REPORTER_USER_AGENT_H_

#include <cstdint>
#include <optional>
#include <string>

namespace lite {

// A file version as a version resource holds it: most significant half
// (major, minor) and least significant half (build, revision).
struct FileVersionNumbers {
  uint32_t most_significant = 0;
  uint32_t least_significant = 0;
};

// "Crashpad/0.8.0 WinHTTP", then "/a.b.c.d" with winhttp.dll's version when
// known, then " Windows_NT/a.b.c.d (x86)" with kernel32.dll's version when
// it names Windows NT, "; WoW64" inside the parentheses under WOW64.
std::string BuildUserAgent(const std::optional<FileVersionNumbers>& winhttp,
                           const std::optional<FileVersionNumbers>& windows_nt,
                           bool wow64);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_USER_AGENT_H_
