/*
 * Copies the setup package embedded as a BIN resource of a module into an open file in one
 * WriteFile call. When that write fails or comes up short, it truncates the file to zero length.
 */
#include "lite_installer/setup_resource.h"

#include "lite_util/logging/log_message.h"

namespace lite {

bool ExtractBrowserSetupResource(HMODULE module, HANDLE file) {
  HRSRC resource = ::FindResourceW(module, L"BROWSER_SETUP_RESOURCE", L"BIN");
  if (!resource) return false;
  HGLOBAL loaded = ::LoadResource(module, resource);
  const DWORD size = ::SizeofResource(module, resource);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  // A resource that cannot be loaded or locked, or that is empty, writes nothing and reports
  // false.
  if (!data || size == 0) return false;
  DWORD written = 0;
  if (::WriteFile(file, data, size, &written, nullptr) && written == size) {
    return true;
  }
  LOG(ERROR) << "Write failed. Roll back write operation.";
  ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  ::SetEndOfFile(file);
  return false;
}

}  // namespace lite
