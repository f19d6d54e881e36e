// The base of every window object: routes a window's messages to its
// object, runs modal dialogs, lets a dialog be dragged by its body and
// centres windows.
//
// Attaching replaces the window's procedure by the framework's, which hands
// each message to HandleMessage and the unhandled ones to the procedure the
// window had before. A process-wide map, used only on the window thread,
// leads from window handle to object. Objects outlive their windows: a
// window that is destroyed detaches itself (WM_NCDESTROY), and detaching a
// window that is gone is safe.
#ifndef LITE_INSTALLER_UI_WINDOW_BASE_H_
#define LITE_INSTALLER_UI_WINDOW_BASE_H_

#include <windows.h>

#include <cstdint>

namespace lite {

class WindowBase {
 public:
  // Name of the message a dialog's object receives after a drag moved the
  // window (wParam and lParam of the mouse message that moved it).
  static constexpr wchar_t kMoveWindowMessage[] = L"zarvex.lite.move_window";

  WindowBase();
  virtual ~WindowBase();
  WindowBase(const WindowBase&) = delete;
  WindowBase& operator=(const WindowBase&) = delete;

  // Answers `message`: true when handled, with the answer in `result`;
  // false passes it on to the window's previous procedure. The default
  // handles nothing.
  virtual bool HandleMessage(HWND window, UINT message, WPARAM wparam,
                             LPARAM lparam, LRESULT* result);
  // The dialog template DoModal runs (a resource of the program's module).
  virtual int TemplateId() const;

  // Routes `window`'s messages to this object. An object attached to
  // another window is detached from it first; an object attached to
  // `window` before gives it up.
  void Attach(HWND window);
  // Gives the window its previous procedure back (when it still exists)
  // and forgets it. Also done by the destructor.
  void Detach();

  // Runs the object's dialog template modally, owned by `owner` or, when
  // null, by the calling thread's active window. The object is attached
  // to the dialog from WM_INITDIALOG on. Returns the value given to
  // EndDialog, or -1 when the dialog could not be created.
  INT_PTR DoModal(HWND owner = nullptr);

  // A window of `class_name` at `rect` in `parent`'s client area; `id` is
  // the child's control id. Null on failure.
  static HWND CreateChild(HWND parent, const RECT& rect, const wchar_t* text,
                          DWORD style, DWORD ex_style,
                          const wchar_t* class_name = L"Static",
                          void* param = nullptr, int id = 0);

  // The text of the child control `control_id`: given, or string
  // `string_id` of the string table in `language_id`.
  void SetItemText(int control_id, const wchar_t* text);
  void SetItemText(int control_id, uint32_t string_id, uint16_t language_id);

  // Centres the window on its parent (child windows) or on its owner when
  // that is visible and not minimised, otherwise on the work area of its
  // monitor, and keeps it inside the work area of the monitor nearest to
  // the owner (or to the window).
  void CenterWindow();

  HWND hwnd() const { return window_; }
  UINT move_message() const { return move_message_; }

  // The object attached to `window`, or null.
  static WindowBase* FromHandle(HWND window);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message,
                                          WPARAM wparam, LPARAM lparam);

  // The dialog procedure's part for the mouse: dragging the dialog.
  void OnDialogMouse(UINT message, WPARAM wparam, LPARAM lparam);
  // The window is being destroyed: forget it without touching it again.
  void OnWindowGone();

  HWND window_ = nullptr;
  WNDPROC previous_procedure_ = nullptr;
  bool dragging_ = false;
  POINT last_cursor_ = {};  // screen coordinates
  UINT move_message_ = 0;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_WINDOW_BASE_H_
