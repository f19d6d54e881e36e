// The setup package that a full installer carries in its own resources.
#ifndef LITE_INSTALLER_SETUP_RESOURCE_H_
#define LITE_INSTALLER_SETUP_RESOURCE_H_

#include <windows.h>

namespace lite {

// Writes the resource BROWSER_SETUP_RESOURCE (type BIN) of `module` into
// `file` at its current position, in one write. True when every byte was
// written. False when there is no such resource, or when the write fell
// short: then the file is emptied again (pointer and end of file back at 0),
// so that no part of the package is left for whatever is written next.
bool ExtractBrowserSetupResource(HMODULE module, HANDLE file);

}  // namespace lite

#endif  // LITE_INSTALLER_SETUP_RESOURCE_H_
