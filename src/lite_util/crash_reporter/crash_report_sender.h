// Uploads a written crash dump with its annotations to the crash report
// host: a multipart form (gzip-compressed when asked), sent chunked over
// WinHTTP. The dump is deleted once the host accepted it; otherwise it stays.
#ifndef LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_
#define LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_

#include <map>
#include <string>

namespace lite {

struct CrashReport {
  std::wstring dump_path;
  const std::map<std::string, std::string>* annotations = nullptr;
  bool gzip = true;
  std::string host;  // scheme, host and port of the crash report host
  uint32_t timeout_ms = 60000;
};

// True when the host answered 200 (the dump is then deleted).
bool SendCrashReport(const CrashReport& report);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_
