/*
 * Tests WindowBase: attaching an object to an existing window by swapping its window procedure,
 * routing each message to HandleMessage before the window's own procedure, and restoring the
 * procedure on Detach, on destruction, on a second Attach and on WM_NCDESTROY. Further tests build
 * modal dialogs from a resource template and check item texts, dragging the dialog and its default
 * owner, plus child creation and CenterWindow. OriginalProcedure, the test window class and the
 * recording classes share the two g_original_* globals, which each fixture's SetUp resets before a
 * test reads them.
 */
#include "lite_installer/ui/window_base.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "base/scoped_window.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// Private messages above WM_APP, so no system message is confused with them; only the first one is
// handled by RecordingWindow.
constexpr UINT kHandledMessage = WM_APP + 1;
constexpr UINT kPassedMessage = WM_APP + 2;
// Distinct answers tell which procedure produced a SendMessage result: 7 from the object, 99 from
// the window's own procedure.
constexpr LRESULT kHandledAnswer = 7;
constexpr LRESULT kOriginalAnswer = 99;

// The window's own procedure: answers kOriginalAnswer to the two test
// messages and counts what reaches it.
int g_original_calls = 0;
// Set when the destruction message reaches the window's own procedure, which shows the object
// forwarded it before letting go.
bool g_original_saw_ncdestroy = false;
LRESULT CALLBACK OriginalProcedure(HWND window, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  // Both test messages stop here, so a passed message never reaches DefWindowProcW and its result
  // is always 99.
  if (message == kHandledMessage || message == kPassedMessage) {
    ++g_original_calls;
    return kOriginalAnswer;
  }
  if (message == WM_NCDESTROY) g_original_saw_ncdestroy = true;
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// Every test window is a 100 x 100 popup at (0, 0) with no parent, whose class procedure is
// OriginalProcedure.
HWND CreateTestWindow() {
  // The class is registered once per process by this static initialiser; registering the same
  // class name a second time would fail.
  static const ATOM kClass = [] {
    WNDCLASSEXW window_class = {sizeof(window_class)};
    window_class.lpfnWndProc = &OriginalProcedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"WindowBaseTestWindow";
    return ::RegisterClassExW(&window_class);
  }();
  return ::CreateWindowExW(0, MAKEINTATOM(kClass), L"test", WS_POPUP, 0, 0, 100,
                           100, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                           nullptr);
}

WNDPROC ProcedureOf(HWND window) {
  // Reads the procedure currently installed, which is how the tests see whether Attach or Detach
  // swapped it.
  return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// Handles kHandledMessage and records every message it sees.
class RecordingWindow : public WindowBase {
 public:
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override {
    // Recorded before the check, so passed messages and WM_NCDESTROY show up too.
    messages.push_back(message);
    // False lets the message go on to the window's own procedure, as the answer of 99 in the tests
    // shows.
    if (message != kHandledMessage) return false;
    *result = kHandledAnswer;
    return true;
  }
  std::vector<UINT> messages;
};

class WindowBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    g_original_calls = 0;
    g_original_saw_ncdestroy = false;
    // A fresh window and cleared counters for each test, so no test sees another's messages.
    window_.Reset(CreateTestWindow());
    ASSERT_TRUE(window_.IsValid());
  }
  base::ScopedWindow window_;
};

TEST_F(WindowBaseTest, AttachRoutesAndDetachRestores) {
  HWND window = window_.Get();
  RecordingWindow object;
  object.Attach(window);
  EXPECT_EQ(object.hwnd(), window);
  EXPECT_EQ(WindowBase::FromHandle(window), &object);
  // Attaching must install a different procedure, one that routes to the object.
  EXPECT_NE(ProcedureOf(window), &OriginalProcedure);

  EXPECT_EQ(::SendMessageW(window, kHandledMessage, 0, 0), kHandledAnswer);
  // Had the message gone on, the counter would be 1.
  EXPECT_EQ(g_original_calls, 0) << "a handled message stops at the object";
  EXPECT_EQ(::SendMessageW(window, kPassedMessage, 0, 0), kOriginalAnswer);
  EXPECT_EQ(g_original_calls, 1);
  EXPECT_EQ(object.messages.back(), kPassedMessage);

  object.Detach();
  EXPECT_EQ(object.hwnd(), nullptr);
  EXPECT_EQ(WindowBase::FromHandle(window), nullptr);
  // Detach puts OriginalProcedure back, after which even the formerly handled message answers 99.
  EXPECT_EQ(ProcedureOf(window), &OriginalProcedure);
  EXPECT_EQ(::SendMessageW(window, kHandledMessage, 0, 0), kOriginalAnswer);
  // A second Detach must leave the restored procedure alone.
  object.Detach();  // twice is harmless
}

// Leaving the scope destroys the object while the window lives; the window must not keep routing
// to freed memory.
TEST_F(WindowBaseTest, DestructorDetaches) {
  HWND window = window_.Get();
  {
    RecordingWindow object;
    object.Attach(window);
  }
  EXPECT_EQ(WindowBase::FromHandle(window), nullptr);
  EXPECT_EQ(ProcedureOf(window), &OriginalProcedure);
  EXPECT_EQ(::SendMessageW(window, kHandledMessage, 0, 0), kOriginalAnswer);
}

// One window holds at most one object: the second Attach takes it over and the first object loses
// its handle.
TEST_F(WindowBaseTest, SecondObjectReplacesTheFirst) {
  HWND window = window_.Get();
  RecordingWindow first;
  RecordingWindow second;
  first.Attach(window);
  second.Attach(window);
  EXPECT_EQ(WindowBase::FromHandle(window), &second);
  EXPECT_EQ(first.hwnd(), nullptr);
  // Unhandled messages still end in the window's own procedure (the chain
  // does not lead back to the framework's and loop).
  EXPECT_EQ(::SendMessageW(window, kPassedMessage, 0, 0), kOriginalAnswer);
  // Nothing reached the first object after the takeover.
  EXPECT_TRUE(first.messages.empty());
  // The first object no longer owns the window, so its Detach must not undo the second object's
  // procedure.
  first.Detach();  // no longer its window: changes nothing
  EXPECT_EQ(::SendMessageW(window, kHandledMessage, 0, 0), kHandledAnswer);
  second.Detach();
  EXPECT_EQ(ProcedureOf(window), &OriginalProcedure);
}

// Destroying the window while attached: the object must let go by itself once the last message
// arrives.
TEST_F(WindowBaseTest, DestroyedWindowDetachesItself) {
  HWND window = window_.Get();
  RecordingWindow object;
  object.Attach(window);
  ::DestroyWindow(window_.Take());
  // WM_NCDESTROY is the last message a window gets, and the object saw it.
  EXPECT_EQ(object.messages.back(), static_cast<UINT>(WM_NCDESTROY));
  // The object forwarded WM_NCDESTROY to the window's own procedure before detaching.
  EXPECT_TRUE(g_original_saw_ncdestroy);
  EXPECT_EQ(object.hwnd(), nullptr);
  EXPECT_EQ(WindowBase::FromHandle(window), nullptr);
  object.Detach();  // the window is gone: nothing to restore
}

// The rectangle is left, top, right, bottom in the parent's client coordinates, so the child is 40
// x 20 at (5, 6) with control id 122.
TEST_F(WindowBaseTest, CreateChildMakesAChildWithItsId) {
  HWND child = WindowBase::CreateChild(window_.Get(), {5, 6, 45, 26}, L"text",
                                       WS_CHILD, 0, L"Static", nullptr, 122);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(::GetParent(child), window_.Get());
  EXPECT_EQ(::GetDlgCtrlID(child), 122);
  RECT rect;
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, window_.Get(), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.top, 6);
  EXPECT_EQ(rect.right, 45);
  EXPECT_EQ(rect.bottom, 26);
  wchar_t class_name[16] = {};
  ::GetClassNameW(child, class_name, 16);
  EXPECT_STREQ(class_name, L"Static");
}

// Dialog 200 of the test resources: a button 1001 and a static 1002.
constexpr int kTestDialog = 200;
// Posted from WM_INITDIALOG, so the checks run from inside DoModal's message loop once the dialog
// exists.
constexpr UINT kRunChecks = WM_APP + 5;

// Ends with the value it was given, after `checks` ran inside the modal
// loop.
class TestDialog : public WindowBase {
 public:
  // Template 200 by default; the tests pass an id with no template to exercise failure.
  explicit TestDialog(int template_id = kTestDialog)
      : template_id_(template_id) {}
  int TemplateId() const override { return template_id_; }
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override {
    if (message == WM_INITDIALOG) {
      // Checks that hwnd() already names the dialog when WM_INITDIALOG arrives, so handlers can
      // use it during initialisation.
      attached_at_init = hwnd() == window;
      ::PostMessageW(window, kRunChecks, 0, 0);
    } else if (message == kRunChecks) {
      if (checks) checks(window);
      ::EndDialog(window, end_value);
      return true;
    } else if (message == move_message()) {
      moves.push_back({wparam, lparam});
    }
    // Returning false leaves WM_INITDIALOG and the drag messages to the default handling as well.
    return false;
  }

  std::function<void(HWND window)> checks;
  INT_PTR end_value = 42;
  bool attached_at_init = false;
  struct Move {
    WPARAM wparam;
    LPARAM lparam;
  };
  std::vector<Move> moves;

 private:
  int template_id_;
};

TEST(WindowBaseDialogTest, DoModalReturnsTheEndValue) {
  TestDialog dialog;
  dialog.end_value = 42;
  EXPECT_EQ(dialog.DoModal(nullptr), 42);
  EXPECT_TRUE(dialog.attached_at_init);
  EXPECT_EQ(dialog.hwnd(), nullptr) << "the dialog window is gone";

  TestDialog missing(4242);
  // A template id with no resource makes DoModal return -1 without running a dialog.
  EXPECT_EQ(missing.DoModal(nullptr), -1) << "no such template";
}

TEST(WindowBaseDialogTest, SetItemText) {
  TestDialog dialog;
  dialog.checks = [&dialog](HWND window) {
    wchar_t text[32] = {};
    dialog.SetItemText(1002, L"Given text");
    ::GetDlgItemTextW(window, 1002, text, 32);
    EXPECT_STREQ(text, L"Given text");
    // Loads string 405 in language 1033 into item 1002.
    dialog.SetItemText(1002, 405, 1033);
    ::GetDlgItemTextW(window, 1002, text, 32);
    EXPECT_STREQ(text, L"Install");
    // Language 1049 has no string 405, and no other language is tried, so the item ends up empty.
    dialog.SetItemText(1002, 405, 1049);  // not in that language
    ::GetDlgItemTextW(window, 1002, text, 32);
    EXPECT_STREQ(text, L"");
  };
  EXPECT_EQ(dialog.DoModal(nullptr), 42);
}

RECT WindowRect(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

// Worked trace: pressed at client (10, 10), then moved to (30, 25), so the window follows by (+20,
// +15). After that move, client (0, 5) lies (-10, -5) from the pressed point, taking the total to
// (+10, +10).
TEST(WindowBaseDialogTest, DragMovesTheDialogAndReportsEachMove) {
  TestDialog dialog;
  dialog.checks = [](HWND window) {
    const RECT start = WindowRect(window);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // A press starts a drag by capturing the mouse, so moves outside the window still arrive.
    EXPECT_EQ(::GetCapture(), window);
    // The cursor moved by (20, 15).
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 25));
    RECT rect = WindowRect(window);
    EXPECT_EQ(rect.left, start.left + 20);
    EXPECT_EQ(rect.top, start.top + 15);
    // Dragging moves the window without resizing it.
    EXPECT_EQ(rect.right - rect.left, start.right - start.left);
    // The window moved with the cursor, so (0, 5) in its client area is
    // (-10, -5) from the last cursor position on the screen.
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, 5));
    rect = WindowRect(window);
    EXPECT_EQ(rect.left, start.left + 10);
    EXPECT_EQ(rect.top, start.top + 10);
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(0, 5));
    // The release ends the drag and gives up the capture.
    EXPECT_EQ(::GetCapture(), nullptr);
    // Released: moving the mouse moves nothing.
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
    EXPECT_EQ(WindowRect(window).left, start.left + 10);

    // A drag whose capture is taken away ends there.
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::ReleaseCapture();
    ::SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    // Losing the capture ends the drag as well, so the move with the button still down changes
    // nothing.
    EXPECT_EQ(WindowRect(window).left, start.left + 10);
  };
  EXPECT_EQ(dialog.DoModal(nullptr), 42);
  // Only the two moves made during the first drag are reported; the moves after the release and
  // after the lost capture are not.
  ASSERT_EQ(dialog.moves.size(), 2u);
  EXPECT_EQ(dialog.moves[0].wparam, static_cast<WPARAM>(MK_LBUTTON));
  EXPECT_EQ(dialog.moves[0].lparam, MAKELPARAM(30, 25));
  EXPECT_EQ(dialog.moves[1].lparam, MAKELPARAM(0, 5));
}

// With DoModal(nullptr), the active window becomes the dialog's owner.
TEST(WindowBaseDialogTest, DialogIsOwnedByTheActiveWindowWhenNoneIsGiven) {
  base::ScopedWindow owner(CreateTestWindow());
  ::ShowWindow(owner.Get(), SW_SHOW);
  ::SetActiveWindow(owner.Get());
  if (::GetActiveWindow() != owner.Get()) {
    // Activation can be refused, for example when the process is not in the foreground; the test
    // skips rather than fail.
    GTEST_SKIP() << "the test window could not be activated";
  }
  TestDialog dialog;
  HWND expected_owner = owner.Get();
  dialog.checks = [expected_owner](HWND window) {
    EXPECT_EQ(::GetWindow(window, GW_OWNER), expected_owner);
  };
  EXPECT_EQ(dialog.DoModal(nullptr), 42);
}

// Centring: windows of a known size placed against a known owner.
class CenterWindowTest : public testing::Test {
 protected:
  // Expected positions come from the primary monitor's work area, excluding the taskbar.
  void SetUp() override {
    MONITORINFO info = {sizeof(info)};
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY),
                      &info);
    work_ = info.rcWork;
  }
  // A WS_POPUP window (no frame: window and client rectangles agree).
  static HWND Popup(HWND owner, const RECT& rect, DWORD style = 0) {
    // The system Static class supplies a procedure; WS_POPUP means no frame, so window and client
    // sizes match.
    return ::CreateWindowExW(0, L"Static", nullptr, WS_POPUP | style, rect.left,
                             rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, owner, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  }
  RECT work_ = {};
};

// Centring examples: an owner at (100, 100, 500, 400) has centre (300, 250), so a 200 x 100 window
// goes to (200, 200). With odd sizes, integer halves give (601 / 2 - 201 / 2, 501 / 2 - 101 / 2) =
// (200, 200). A hidden, minimised or missing owner centres on the work area, and the result is
// pulled inside it.
TEST_F(CenterWindowTest, OnOwnerOrWorkAreaInsideTheWorkArea) {
  const RECT& w = work_;
  const int cx = (w.left + w.right) / 2;
  const int cy = (w.top + w.bottom) / 2;
  enum Owner { kNone, kVisible, kHidden, kMinimised };
  const struct {
    const char* name;
    Owner owner;
    RECT owner_rect;
    SIZE size;
    POINT expected;
  } kCases[] = {
      {"visible owner", kVisible, {100, 100, 500, 400}, {200, 100}, {200, 200}},
      {"odd sizes", kVisible, {101, 100, 500, 401}, {201, 101}, {200, 200}},
      {"owner at the right edge: kept inside",
       kVisible,
       {w.right - 100, w.bottom - 50, w.right + 300, w.bottom + 250},
       {200, 100},
       {w.right - 200, w.bottom - 100}},
      {"owner left of the screen: kept inside",
       kVisible,
       {w.left - 400, w.top - 300, w.left + 20, w.top + 20},
       {200, 100},
       {w.left, w.top}},
      {"hidden owner: work area",
       kHidden,
       {100, 100, 500, 400},
       {200, 100},
       {cx - 100, cy - 50}},
      {"minimised owner: work area",
       kMinimised,
       {100, 100, 500, 400},
       {200, 100},
       {cx - 100, cy - 50}},
      {"no owner: work area", kNone, {}, {200, 100}, {cx - 100, cy - 50}},
      {"larger than the work area: its top-left",
       kNone,
       {},
       {w.right - w.left + 40, w.bottom - w.top + 40},
       {w.left, w.top}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    base::ScopedWindow owner;
    if (c.owner != kNone) {
      owner.Reset(Popup(nullptr, c.owner_rect));
      if (c.owner == kVisible) ::ShowWindow(owner.Get(), SW_SHOWNOACTIVATE);
      if (c.owner == kMinimised) {
        ::ShowWindow(owner.Get(), SW_SHOWMINNOACTIVE);
        // A window that could not be minimised would test the visible case instead, so this case
        // is reported and skipped.
        if (!::IsIconic(owner.Get())) {
          ADD_FAILURE() << "the owner could not be minimised";
          continue;
        }
      }
    }
    base::ScopedWindow window(
        Popup(owner.Get(), {7, 9, 7 + c.size.cx, 9 + c.size.cy}));
    RecordingWindow object;
    object.Attach(window.Get());
    object.CenterWindow();
    RECT rect = WindowRect(window.Get());
    EXPECT_EQ(rect.left, c.expected.x);
    EXPECT_EQ(rect.top, c.expected.y);
    EXPECT_EQ(rect.right - rect.left, c.size.cx) << "size unchanged";
  }
}

// A child is centred on its parent, and its position is checked in screen coordinates.
TEST_F(CenterWindowTest, ChildOnItsParent) {
  base::ScopedWindow parent(Popup(nullptr, {100, 100, 500, 400}, WS_VISIBLE));
  HWND child = WindowBase::CreateChild(parent.Get(), {0, 0, 100, 50}, nullptr,
                                       WS_CHILD | WS_VISIBLE, 0);
  RecordingWindow object;
  object.Attach(child);
  object.CenterWindow();
  RECT rect = WindowRect(child);
  EXPECT_EQ(rect.left, 250);  // screen coordinates: (100 + 500) / 2 - 50
  EXPECT_EQ(rect.top, 225);   // (100 + 400) / 2 - 25
}

}  // namespace
}  // namespace lite
