#include "lite_util/crash_reporter/crash_reporter.h"

#include <objbase.h>

#include "base/file_util.h"
#include "base/guid.h"
#include "base/string_util.h"
#include "lite_util/crash_reporter/crash_report_sender.h"
#include "lite_util/crash_reporter/module_version.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

CrashReporter* g_crash_reporter = nullptr;
// The thread inside the filter (0: none). A crash inside the filter itself
// reaches the filter again on the same thread: it is handed to the system
// at once instead of starting over.
volatile LONG g_handling_thread = 0;
volatile LONG g_handling_done = 0;
// How long another thread that crashes meanwhile waits for the report
// (the upload's own time-outs stay well below this).
constexpr DWORD kOtherThreadWaitMs = 300000;

// The GUID as text without braces.
std::string GuidText(const GUID& guid) {
  const std::string braced = base::GuidToString(guid);
  return braced.substr(1, braced.size() - 2);
}

}  // namespace

CrashReporter::CrashReporter(const std::string& product_version,
                             const std::string& user_id,
                             const std::string& host)
    : host_(host) {
  std::string braced = user_id;
  if (braced.empty() || braced.front() != '{') braced = "{" + braced + "}";
  std::wstring wide = base::UTF8ToWide(braced);
  if (FAILED(::CLSIDFromString(wide.data(), &client_id_))) {
    client_id_ = GUID{};
    LOG(ERROR) << "uid not found, use empty";
  }
  if (FAILED(::CoCreateGuid(&report_id_))) report_id_ = GUID{};

  SetParameter("uid", GuidText(client_id_));
  SetParameter("report_id", GuidText(report_id_));
  SetParameter("ver", product_version);
  SetParameter("plat", "Win32");
  SetParameter("prod", "Zarvex");
  SetParameter("gzip_enabled", gzip_enabled_ ? "true" : "false");

  // Without a temporary directory there is nowhere to put the dump (the
  // bare name would land in the root of the current drive).
  const std::wstring temp = base::GetTempDirectory();
  if (!temp.empty()) {
    dump_path_ =
        temp + L"\\" + base::UTF8ToWide(GuidText(report_id_)) + L".dmp";
  }

  // By full path: the DLL search order is not trusted for a DLL that is not
  // a KnownDLL everywhere.
  const std::wstring dbghelp_path = SystemFilePath(L"dbghelp.dll");
  if (!dbghelp_path.empty()) {
    dbghelp_.Reset(::LoadLibraryExW(dbghelp_path.c_str(), nullptr, 0));
  }
  if (dbghelp_.IsValid()) {
    write_dump_ =
        reinterpret_cast<MiniDumpWriteDumpFunction>(reinterpret_cast<void*>(
            ::GetProcAddress(dbghelp_.Get(), "MiniDumpWriteDump")));
  }
  if (write_dump_) {
    previous_filter_ =
        ::SetUnhandledExceptionFilter(&CrashReporter::UnhandledExceptionFilter);
  }
  g_crash_reporter = this;
}

CrashReporter::~CrashReporter() {
  if (write_dump_) ::SetUnhandledExceptionFilter(previous_filter_);
  g_crash_reporter = nullptr;
}

void CrashReporter::SetParameter(const std::string& name,
                                 const std::string& value) {
  if (name.empty() || value.empty()) return;
  annotations_[name] = value;
}

// static
LONG WINAPI
CrashReporter::UnhandledExceptionFilter(EXCEPTION_POINTERS* exception) {
  CrashReporter* reporter = g_crash_reporter;
  if (!reporter) return EXCEPTION_CONTINUE_SEARCH;
  return reporter->HandleException(exception);
}

LONG CrashReporter::HandleException(EXCEPTION_POINTERS* exception) {
  const auto thread = static_cast<LONG>(::GetCurrentThreadId());
  const LONG owner =
      ::InterlockedCompareExchange(&g_handling_thread, thread, 0);
  if (owner == thread) return EXCEPTION_CONTINUE_SEARCH;
  if (owner != 0) {
    // Another thread reports; the process ends when it is done.
    for (DWORD waited = 0; waited < kOtherThreadWaitMs && !g_handling_done;
         waited += 100) {
      ::Sleep(100);
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  DumpRequest dump;
  dump.write_dump = write_dump_;
  dump.path = dump_path_;
  dump.exception = exception;
  dump.report_id = report_id_;
  dump.client_id = client_id_;
  dump.annotations = &annotations_;
  if (WriteMinidump(dump) && upload_enabled_) {
    CrashReport report;
    report.dump_path = dump_path_;
    report.annotations = &annotations_;
    report.gzip = gzip_enabled_;
    report.host = host_;
    SendCrashReport(report);
  }
  ::InterlockedExchange(&g_handling_done, 1);
  if (previous_filter_) return previous_filter_(exception);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace lite
