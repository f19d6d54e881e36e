// Small window facts the painted controls share.
#ifndef LITE_INSTALLER_UI_CONTROL_GEOMETRY_H_
#define LITE_INSTALLER_UI_CONTROL_GEOMETRY_H_

#include <windows.h>

#include <string>

namespace lite {

// The window's top-left corner in its parent's client coordinates (in
// screen coordinates for a window without a parent).
POINT PositionInParent(HWND window);

// The window's text; empty for no window.
std::wstring WindowText(HWND window);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_CONTROL_GEOMETRY_H_
