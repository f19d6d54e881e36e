/*
 * Checks the user agent for every pairing of known and unknown versions, with and without WOW64.
 */
#include "lite_util/crash_reporter/user_agent.h"

#include <gtest/gtest.h>

namespace lite {
namespace {

TEST(UserAgentTest, VersionsWhenKnown) {
  const FileVersionNumbers winhttp = {0x00050001, 0x0A280884};  // 5.1.2600.2180
  const FileVersionNumbers kernel = {0x00060001, 0x1DB10000};   // 6.1.7601.0
  const struct {
    std::optional<FileVersionNumbers> winhttp, kernel;
    bool wow64;
    const char* agent;
  } cases[] = {
      {std::nullopt, std::nullopt, false, "Crashpad/0.8.0 WinHTTP"},
      {winhttp, std::nullopt, true, "Crashpad/0.8.0 WinHTTP/5.1.2600.2180"},
      {winhttp, kernel, false,
       "Crashpad/0.8.0 WinHTTP/5.1.2600.2180 Windows_NT/6.1.7601.0 (x86)"},
      {std::nullopt, kernel, true,
       "Crashpad/0.8.0 WinHTTP Windows_NT/6.1.7601.0 (x86; WoW64)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildUserAgent(c.winhttp, c.kernel, c.wow64), c.agent);
  }
}

}  // namespace
}  // namespace lite
