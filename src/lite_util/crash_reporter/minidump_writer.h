// Writes the crash dump of this process with its information stream, from
// inside the unhandled-exception filter.
#ifndef LITE_UTIL_CRASH_REPORTER_MINIDUMP_WRITER_H_
#define LITE_UTIL_CRASH_REPORTER_MINIDUMP_WRITER_H_

#include <windows.h>

#include <dbghelp.h>

#include <map>
#include <string>

namespace lite {

using MiniDumpWriteDumpFunction = decltype(&::MiniDumpWriteDump);

struct DumpRequest {
  MiniDumpWriteDumpFunction write_dump = nullptr;
  std::wstring path;                        // must not exist yet
  EXCEPTION_POINTERS* exception = nullptr;  // may be null (no exception)
  GUID report_id = {};
  GUID client_id = {};
  const std::map<std::string, std::string>* annotations = nullptr;
};

// Creates the file, writes the dump (with indirectly referenced memory and
// the information stream) and turns the stream's string positions into file
// offsets. True only when the last write of that fix-up succeeded; the file
// is closed in every case (and left behind when it was created).
bool WriteMinidump(const DumpRequest& request);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_MINIDUMP_WRITER_H_
