// Arrow keys between the Install button and the licence link of the main
// window: left or up on the button moves the focus to the link, right or
// down on the link moves it back. A keyboard hook of the window's thread
// does it, because both are buttons the dialog's own navigation treats as
// separate groups.
//
// One hook per process; the marks that pair a key's press with its release
// and the target window are process-wide, like the hook.
#ifndef LITE_INSTALLER_UI_FOCUS_KEY_HOOK_H_
#define LITE_INSTALLER_UI_FOCUS_KEY_HOOK_H_

#include <windows.h>

namespace lite {

class FocusKeyHook {
 public:
  static constexpr int kButtonId = 1;
  static constexpr int kLinkId = 123;

  // Installs the hook on the calling thread for `window` unless the process
  // has one already (then only the target changes). False when it could
  // not be installed.
  static bool Install(HWND window);
  // Removes the hook (when there is one).
  static void Remove();

 private:
  static LRESULT CALLBACK Procedure(int code, WPARAM wparam, LPARAM lparam);
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_FOCUS_KEY_HOOK_H_
