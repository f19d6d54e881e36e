/*
 * Lets the arrow keys move the focus between the button and the link of the target window through
 * a keyboard hook on that window's thread. Install records the target and hooks once. Procedure
 * sees each key notification, and Remove unhooks and clears the marks so a later Install starts
 * again with a press.
 */
#include "lite_installer/ui/focus_key_hook.h"

#include <atomic>

namespace lite {

namespace {

std::atomic<HHOOK> g_hook{nullptr};
std::atomic<HWND> g_target{nullptr};
// Set by the first of the two notifications of one key (press, release).
bool g_towards_link = false;
bool g_towards_button = false;

}  // namespace

bool FocusKeyHook::Install(HWND window) {
  g_target = window;
  // A second Install only changes the target, since Procedure reads g_target on every call.
  if (g_hook) return true;
  HHOOK hook = ::SetWindowsHookExW(WH_KEYBOARD, &Procedure, nullptr,
                                   ::GetCurrentThreadId());
  g_hook = hook;
  return hook != nullptr;
}

void FocusKeyHook::Remove() {
  if (HHOOK hook = g_hook.exchange(nullptr)) ::UnhookWindowsHookEx(hook);
  g_target = nullptr;
  g_towards_link = false;
  g_towards_button = false;
}

LRESULT CALLBACK FocusKeyHook::Procedure(int code, WPARAM wparam,
                                         LPARAM lparam) {
  HWND target = g_target;
  if (code == HC_ACTION && target) {
    HWND focus = ::GetFocus();
    const bool back = wparam == VK_LEFT || wparam == VK_UP;
    const bool forward = wparam == VK_RIGHT || wparam == VK_DOWN;
    if (back && focus && focus == ::GetDlgItem(target, kButtonId)) {
      // The first notification only sets the mark; the second, with the focus still on the button,
      // moves it, so one key moves the focus once.
      if (g_towards_link) {
        if (HWND link = ::GetDlgItem(target, kLinkId)) ::SetFocus(link);
      }
      g_towards_link = !g_towards_link;
    } else if (forward && focus && focus == ::GetDlgItem(target, kLinkId)) {
      if (g_towards_button) {
        if (HWND button = ::GetDlgItem(target, kButtonId)) ::SetFocus(button);
      }
      g_towards_button = !g_towards_button;
    }
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace lite
