/*
 * Formats the transport's user agent from an optional WinHTTP version, an optional Windows NT
 * version and a WOW64 flag. VersionText renders the two 32-bit halves of a file version as four
 * dotted numbers.
 */
#include "lite_util/crash_reporter/user_agent.h"

namespace lite {

namespace {

std::string VersionText(const FileVersionNumbers& version) {
  // Each half splits into its high and low 16 bits: 0x00050001 gives "5.1".
  return std::to_string(version.most_significant >> 16) + "." +
         std::to_string(version.most_significant & 0xFFFF) + "." +
         std::to_string(version.least_significant >> 16) + "." +
         std::to_string(version.least_significant & 0xFFFF);
}

}  // namespace

std::string BuildUserAgent(const std::optional<FileVersionNumbers>& winhttp,
                           const std::optional<FileVersionNumbers>& windows_nt,
                           bool wow64) {
  std::string agent = "Crashpad/0.8.0 WinHTTP";
  if (winhttp) agent += "/" + VersionText(*winhttp);
  if (windows_nt) {
    // The platform part, and with it the WoW64 mark, appears only when a Windows NT version is
    // given; without one, wow64 has no effect.
    agent += " Windows_NT/" + VersionText(*windows_nt) + " (x86";
    if (wow64) agent += "; WoW64";
    agent += ")";
  }
  return agent;
}

}  // namespace lite
