// Uploads a written crash dump with its annotations to the crash report
// host: a multipart form (gzip-compressed when asked), sent chunked over
// WinHTTP. The dump is deleted once the host accepted it; otherwise it stays.
#ifndef LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_
#define LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lite_util/crash_reporter/http_body.h"
#include "lite_util/crash_reporter/multipart_body.h"

namespace lite {

struct CrashReport {
  std::wstring dump_path;
  const std::map<std::string, std::string>* annotations = nullptr;
  bool gzip = true;
  std::string host;  // scheme, host and port of the crash report host
  uint32_t timeout_ms = 60000;
};

// The request that carries a report, its body reading the dump file.
struct PreparedReport {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::unique_ptr<HttpBodyStream> body;
};

// Builds the request for `report` with the dump open in `dump` (read from
// its file pointer on; the handle must outlive the body) and the boundary
// drawn from `random`. False when no boundary could be made.
bool PrepareCrashReport(const CrashReport& report, HANDLE dump,
                        const RandomBytesSource& random,
                        PreparedReport* prepared);

// True when the host answered 200 (the dump is then deleted).
bool SendCrashReport(const CrashReport& report);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_CRASH_REPORT_SENDER_H_
