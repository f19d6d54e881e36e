// What the windows of this process need before the first one is made: COM
// for the thread, the window classes of the common controls and GDI+. One
// object for the whole run, on the main thread; everything it started is
// torn down when it goes.
#ifndef LITE_INSTALLER_UI_UI_ENVIRONMENT_H_
#define LITE_INSTALLER_UI_UI_ENVIRONMENT_H_

#include <windows.h>

namespace lite {

class UserInterfaceEnvironment {
 public:
  // CoInitialize, a first DefWindowProcW call (it makes the thread a GUI
  // thread), InitCommonControlsEx with the link and progress classes, and
  // GdiplusStartup version 1.
  UserInterfaceEnvironment();
  // GdiplusShutdown (when it started) and CoUninitialize (when COM was
  // initialised here).
  ~UserInterfaceEnvironment();
  UserInterfaceEnvironment(const UserInterfaceEnvironment&) = delete;
  UserInterfaceEnvironment& operator=(const UserInterfaceEnvironment&) = delete;

  bool gdiplus_started() const { return gdiplus_started_; }

 private:
  ULONG_PTR gdiplus_token_ = 0;
  bool gdiplus_started_ = false;
  bool com_initialized_ = false;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_UI_ENVIRONMENT_H_
