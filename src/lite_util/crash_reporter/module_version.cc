/*
 * Builds paths to files in the system directory and reads their fixed version information, failing
 * when either cannot be had.
 */
#include "lite_util/crash_reporter/module_version.h"

#include "base/file_version.h"

namespace lite {

std::wstring SystemFilePath(const wchar_t* file_name) {
  wchar_t directory[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, so the path did not fit.
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(directory, length) + L"\\" + file_name;
}

bool GetSystemModuleVersion(const wchar_t* file_name, VS_FIXEDFILEINFO* info) {
  const std::wstring path = SystemFilePath(file_name);
  return !path.empty() && base::ReadFixedFileInfo(path, info);
}

}  // namespace lite
