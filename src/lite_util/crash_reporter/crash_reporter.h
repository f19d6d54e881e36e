// Captures a crash of the installer and reports it at once. One per process.
//
// Construction installs the process's unhandled-exception filter (when
// dbghelp.dll offers MiniDumpWriteDump). On a crash the filter writes a
// minidump of the process with the annotations in an information stream,
// uploads it to the crash report host, then hands over to the previous
// filter or to the system. Everything runs on the crashing thread.
#ifndef LITE_UTIL_CRASH_REPORTER_CRASH_REPORTER_H_
#define LITE_UTIL_CRASH_REPORTER_CRASH_REPORTER_H_

#include <windows.h>

#include <map>
#include <string>

#include "base/scoped_handle.h"
#include "lite_util/crash_reporter/minidump_writer.h"

namespace lite {

class CrashReporter {
 public:
  // `product_version`: the installer's version, for the "ver" annotation.
  // `user_id`: the user id, with or without braces; one that is not a GUID
  // gives the all-zero client id. `host`: where reports go (scheme, host
  // and port).
  CrashReporter(const std::string& product_version, const std::string& user_id,
                const std::string& host);
  // Puts the previous filter back.
  ~CrashReporter();
  CrashReporter(const CrashReporter&) = delete;
  CrashReporter& operator=(const CrashReporter&) = delete;

  // Sets an annotation of a future report, replacing an earlier value. An
  // empty name or value is ignored.
  void SetParameter(const std::string& name, const std::string& value);

  const std::map<std::string, std::string>& annotations() const {
    return annotations_;
  }
  // Where the dump goes: the temporary directory, the report id, ".dmp";
  // empty without a temporary directory.
  const std::wstring& dump_path() const { return dump_path_; }
  // Whether the filter is installed.
  bool filter_installed() const { return write_dump_ != nullptr; }

 private:
  static LONG WINAPI UnhandledExceptionFilter(EXCEPTION_POINTERS* exception);
  LONG HandleException(EXCEPTION_POINTERS* exception);

  std::string host_;
  GUID client_id_ = {};
  GUID report_id_ = {};
  std::map<std::string, std::string> annotations_;
  std::wstring dump_path_;
  base::ScopedModule dbghelp_;
  MiniDumpWriteDumpFunction write_dump_ = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter_ = nullptr;
  const bool upload_enabled_ = true;
  const bool gzip_enabled_ = true;
};

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_CRASH_REPORTER_H_
