// Version resources of the system DLLs the crash report transport names in
// its user agent.
#ifndef LITE_UTIL_CRASH_REPORTER_MODULE_VERSION_H_
#define LITE_UTIL_CRASH_REPORTER_MODULE_VERSION_H_

#include <windows.h>

#include <string>

namespace lite {

// The fixed version information of `file_name` in the system directory;
// false when the file or its version resource cannot be read.
bool GetSystemModuleVersion(const wchar_t* file_name, VS_FIXEDFILEINFO* info);

// The system directory followed by a backslash and `file_name`; empty when
// the directory cannot be had.
std::wstring SystemFilePath(const wchar_t* file_name);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_MODULE_VERSION_H_
