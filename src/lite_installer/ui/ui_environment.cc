#include "lite_installer/ui/ui_environment.h"

#include <commctrl.h>
#include <objbase.h>
// GDI+ headers expect min/max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace lite {

UserInterfaceEnvironment::UserInterfaceEnvironment() {
  // S_FALSE (already initialised on this thread) also needs its
  // CoUninitialize; only a failure does not.
  com_initialized_ = SUCCEEDED(::CoInitialize(nullptr));
  ::DefWindowProcW(nullptr, 0, 0, 0);
  INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                   ICC_LINK_CLASS | ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback
  gdiplus_started_ =
      Gdiplus::GdiplusStartup(&gdiplus_token_, &input, nullptr) == Gdiplus::Ok;
}

UserInterfaceEnvironment::~UserInterfaceEnvironment() {
  if (gdiplus_started_) Gdiplus::GdiplusShutdown(gdiplus_token_);
  if (com_initialized_) ::CoUninitialize();
}

}  // namespace lite
