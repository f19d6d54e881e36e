#include "lite_installer/ui/window_base.h"

#include <windowsx.h>

#include <map>
#include <string>

#include "lite_installer/ui_language.h"

namespace lite {

namespace {

// Handle -> object for every attached window. Used only on the window
// thread; made on first use and kept for the life of the process.
std::map<HWND, WindowBase*>& WindowMap() {
  static auto* map = new std::map<HWND, WindowBase*>;
  return *map;
}

}  // namespace

WindowBase::WindowBase()
    : move_message_(::RegisterWindowMessageW(kMoveWindowMessage)) {}

WindowBase::~WindowBase() { Detach(); }

bool WindowBase::HandleMessage(HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam, LRESULT* result) {
  return false;
}

int WindowBase::TemplateId() const { return 0; }

void WindowBase::Attach(HWND window) {
  if (window == window_) return;
  Detach();
  if (!window) return;
  auto procedure =
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
  auto& map = WindowMap();
  auto found = map.find(window);
  if (found != map.end()) {
    // Another object had this window: take over its place in the chain,
    // so that the chain never leads back to the framework's procedure.
    WindowBase* older = found->second;
    if (procedure == &WindowProcedure) procedure = older->previous_procedure_;
    older->window_ = nullptr;
    older->previous_procedure_ = nullptr;
    older->dragging_ = false;
  }
  map[window] = this;
  window_ = window;
  previous_procedure_ = procedure;
  ::SetWindowLongPtrW(window, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(&WindowProcedure));
}

void WindowBase::Detach() {
  if (!window_) return;
  if (::IsWindow(window_)) {
    ::SetWindowLongPtrW(window_, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previous_procedure_));
  }
  OnWindowGone();
}

void WindowBase::OnWindowGone() {
  auto& map = WindowMap();
  auto found = map.find(window_);
  if (found != map.end() && found->second == this) map.erase(found);
  window_ = nullptr;
  previous_procedure_ = nullptr;
  dragging_ = false;
}

WindowBase* WindowBase::FromHandle(HWND window) {
  auto& map = WindowMap();
  auto found = map.find(window);
  return found == map.end() ? nullptr : found->second;
}

LRESULT CALLBACK WindowBase::WindowProcedure(HWND window, UINT message,
                                             WPARAM wparam, LPARAM lparam) {
  WindowBase* object = FromHandle(window);
  if (!object) return ::DefWindowProcW(window, message, wparam, lparam);
  // The handler may detach or destroy the object: keep what comes after.
  WNDPROC previous = object->previous_procedure_;
  LRESULT result = 0;
  bool handled =
      object->HandleMessage(window, message, wparam, lparam, &result);
  if (message == WM_NCDESTROY) {
    // The previous procedure always sees the last message (a control frees
    // its own data there); then the handle is forgotten before the system
    // can give it to another window.
    LRESULT previous_result =
        ::CallWindowProcW(previous, window, message, wparam, lparam);
    if (!handled) result = previous_result;
    if (WindowBase* still = FromHandle(window)) still->OnWindowGone();
    return result;
  }
  if (handled) return result;
  return ::CallWindowProcW(previous, window, message, wparam, lparam);
}

INT_PTR WindowBase::DoModal(HWND owner) {
  if (!owner) owner = ::GetActiveWindow();
  return ::DialogBoxParamW(::GetModuleHandleW(nullptr),
                           MAKEINTRESOURCEW(TemplateId()), owner,
                           &DialogProcedure, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK WindowBase::DialogProcedure(HWND window, UINT message,
                                             WPARAM wparam, LPARAM lparam) {
  // Every answer is FALSE, WM_INITDIALOG's too: the default dialog
  // processing goes on and no control takes the focus when a dialog opens.
  if (message == WM_INITDIALOG) {
    auto* object = reinterpret_cast<WindowBase*>(lparam);
    if (!object) return FALSE;
    object->Attach(window);
    LRESULT ignored = 0;
    object->HandleMessage(window, message, wparam, lparam, &ignored);
    return FALSE;
  }
  if (WindowBase* object = FromHandle(window)) {
    object->OnDialogMouse(message, wparam, lparam);
  }
  return FALSE;
}

void WindowBase::OnDialogMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // Only presses on the dialog itself arrive here; a child control
      // gets its own.
      dragging_ = true;
      last_cursor_ = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ::ClientToScreen(window_, &last_cursor_);
      ::SetCapture(window_);
      break;
    }
    case WM_MOUSEMOVE: {
      if (!dragging_) break;
      POINT cursor = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      ::ClientToScreen(window_, &cursor);
      RECT rect;
      ::GetWindowRect(window_, &rect);
      ::MoveWindow(window_, rect.left + cursor.x - last_cursor_.x,
                   rect.top + cursor.y - last_cursor_.y, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
      last_cursor_ = cursor;
      LRESULT ignored = 0;
      HandleMessage(window_, move_message_, wparam, lparam, &ignored);
      break;
    }
    case WM_LBUTTONUP:
      dragging_ = false;
      ::ReleaseCapture();
      break;
    case WM_CAPTURECHANGED:
      // The capture went elsewhere (another window took it, the button
      // was released outside): the drag is over, or the dialog would
      // follow a cursor whose button is up.
      dragging_ = false;
      break;
    default:
      break;
  }
}

HWND WindowBase::CreateChild(HWND parent, const RECT& rect, const wchar_t* text,
                             DWORD style, DWORD ex_style,
                             const wchar_t* class_name, void* param, int id) {
  return ::CreateWindowExW(ex_style, class_name, text, style, rect.left,
                           rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           ::GetModuleHandleW(nullptr), param);
}

void WindowBase::SetItemText(int control_id, const wchar_t* text) {
  ::SetWindowTextW(::GetDlgItem(window_, control_id), text);
}

void WindowBase::SetItemText(int control_id, uint32_t string_id,
                             uint16_t language_id) {
  std::wstring text = LoadUiString(string_id, language_id);
  SetItemText(control_id, text.c_str());
}

void WindowBase::CenterWindow() {
  if (!window_) return;
  const bool child = (::GetWindowLongW(window_, GWL_STYLE) & WS_CHILD) != 0;
  HWND reference =
      child ? ::GetParent(window_) : ::GetWindow(window_, GW_OWNER);

  RECT rect;
  ::GetWindowRect(window_, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;

  MONITORINFO bounds_monitor = {sizeof(bounds_monitor)};
  ::GetMonitorInfoW(::MonitorFromWindow(reference ? reference : window_,
                                        MONITOR_DEFAULTTONEAREST),
                    &bounds_monitor);
  const RECT& work = bounds_monitor.rcWork;

  RECT centre;
  if (reference && ::IsWindowVisible(reference) && !::IsIconic(reference)) {
    ::GetWindowRect(reference, &centre);
  } else {
    MONITORINFO own_monitor = {sizeof(own_monitor)};
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST),
                      &own_monitor);
    centre = own_monitor.rcWork;
  }

  POINT position = {(centre.left + centre.right) / 2 - width / 2,
                    (centre.top + centre.bottom) / 2 - height / 2};
  if (position.x + width > work.right) position.x = work.right - width;
  if (position.x < work.left) position.x = work.left;
  if (position.y + height > work.bottom) position.y = work.bottom - height;
  if (position.y < work.top) position.y = work.top;
  // A child is placed in its parent's client coordinates.
  if (child && reference) ::ScreenToClient(reference, &position);
  ::SetWindowPos(window_, nullptr, position.x, position.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lite
