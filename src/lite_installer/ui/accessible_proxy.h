// What a screen reader learns about one of our painted controls.
//
// The controls are standard windows (buttons, statics, a progress bar) drawn
// by us, so the system's own accessible object of the window knows its place
// and state but not what it means. An AccessibleProxy stands in front of that
// standard object: it answers role, name, description and value itself where
// it has them and hands everything else to the standard object. It takes
// over WM_GETOBJECT by subclassing the window.
#ifndef LITE_INSTALLER_UI_ACCESSIBLE_PROXY_H_
#define LITE_INSTALLER_UI_ACCESSIBLE_PROXY_H_

#include <windows.h>

#include <string>

namespace lite {

class AccessibleObject;

// Roles our controls announce (the system's ROLE_SYSTEM_* numbers).
inline constexpr long kRolePushButton = 43;
inline constexpr long kRoleLink = 30;
inline constexpr long kRoleProgressBar = 48;

class AccessibleProxy {
 public:
  // Subclasses `window`; the window may be destroyed before the proxy.
  explicit AccessibleProxy(HWND window);
  ~AccessibleProxy();
  AccessibleProxy(const AccessibleProxy&) = delete;
  AccessibleProxy& operator=(const AccessibleProxy&) = delete;

  // Role 0 and empty texts leave the answer to the standard object.
  void Set(long role, const std::wstring& name,
           const std::wstring& description);
  // The value becomes `n` followed by "%", and accessibility clients hear
  // of the change.
  void SetValueText(int n);

  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam);

  HWND window_;
  WNDPROC previous_procedure_ = nullptr;
  // The COM object clients talk to; it has a reference count of its own so
  // that a client still holding it after this proxy went reaches an object
  // that answers "disconnected" instead of freed memory.
  AccessibleObject* object_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_ACCESSIBLE_PROXY_H_
