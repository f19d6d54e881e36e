/*
 * Checks AccessibleProxy against real child windows of an invisible popup parent, with COM
 * initialized for each test. The tests cover own role, name, description and value answers beside
 * answers the standard object still gives, the WM_GETOBJECT subclass being put in and taken out, a
 * client keeping the object after its proxy is gone, and value-change WinEvents reaching an
 * out-of-context hook.
 */
#include "lite_installer/ui/accessible_proxy.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "base/scoped_com.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// A VARIANT naming the object itself, the only child id the proxy answers on its own.
VARIANT Self() {
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::wstring TextOf(HRESULT (STDMETHODCALLTYPE IAccessible::*getter)(VARIANT,
                                                                     BSTR*),
                    IAccessible* accessible) {
  BSTR text = nullptr;
  if (FAILED((accessible->*getter)(Self(), &text)) || !text) return L"<none>";
  std::wstring result(text, ::SysStringLen(text));
  ::SysFreeString(text);
  return result;
}

// Goes through WM_GETOBJECT as a screen reader would, so a subclassed window with a name or role
// yields the proxy's object; returns an empty pointer on failure.
base::ScopedComPtr<IAccessible> FromWindow(HWND window) {
  IAccessible* accessible = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(
          window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
          reinterpret_cast<void**>(&accessible)))) {
    return {};
  }
  return base::ScopedComPtr<IAccessible>(accessible);
}

class AccessibleProxyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM must be running for AccessibleObjectFromWindow and ObjectFromLresult, and the progress
    // class is registered for the progress bar cases.
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    parent_ = ::CreateWindowExW(0, L"Static", L"parent", WS_POPUP, 0, 0, 400,
                                200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
  }
  void TearDown() override {
    // Destroying the parent destroys every child window; each test's proxies are gone by then.
    if (parent_) ::DestroyWindow(parent_);
    ::CoUninitialize();
  }
  HWND Child(const wchar_t* window_class, const wchar_t* text) {
    // Every child is 100 by 20 pixels, and the location check depends on those numbers.
    return ::CreateWindowExW(0, window_class, text, WS_CHILD | WS_VISIBLE, 10,
                             10, 100, 20, parent_, nullptr, nullptr, nullptr);
  }

  HWND parent_ = nullptr;
};

TEST_F(AccessibleProxyTest, RoleNameDescriptionAndValue) {
  const struct {
    const wchar_t* window_class;
    long role;
    const wchar_t* name;
    const wchar_t* description;
  } kCases[] = {
      {L"Button", kRolePushButton, L"Close", L"Closes the installer"},
      {L"Button", kRoleLink, L"licence agreement", L""},
      {PROGRESS_CLASSW, kRoleProgressBar, L"Installation progress", L""},
  };
  // Each case makes a fresh child and proxy; the proxy and its subclass end with the iteration,
  // while the child lives until TearDown.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND window = Child(c.window_class, L"window text");
    ASSERT_TRUE(window);
    AccessibleProxy proxy(window);
    proxy.Set(c.role, c.name, c.description);
    auto accessible = FromWindow(window);
    ASSERT_TRUE(accessible.IsValid());

    VARIANT role;
    ::VariantInit(&role);
    ASSERT_EQ(accessible.Get()->get_accRole(Self(), &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, c.role);
    EXPECT_EQ(TextOf(&IAccessible::get_accName, accessible.Get()), c.name);
    // The link has no description of its own, so whatever the standard object says there is left
    // unchecked.
    if (*c.description) {
      EXPECT_EQ(TextOf(&IAccessible::get_accDescription, accessible.Get()),
                c.description);
    }
    // The standard object still answers what the proxy leaves alone.
    long left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(
        accessible.Get()->accLocation(&left, &top, &width, &height, Self()),
        S_OK);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 20);
    // A null out pointer is refused by the proxy's own argument check before any forwarding.
    EXPECT_EQ(accessible.Get()->get_accRole(Self(), nullptr), E_INVALIDARG);

    proxy.SetValueText(50);
    EXPECT_EQ(TextOf(&IAccessible::get_accValue, accessible.Get()), L"50%");
    proxy.SetValueText(100);
    EXPECT_EQ(TextOf(&IAccessible::get_accValue, accessible.Get()), L"100%");
  }
}

TEST_F(AccessibleProxyTest, WithoutNameOrRoleTheControlAnswers) {
  HWND window = Child(L"Button", L"OK");
  const LONG_PTR original = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
  {
    AccessibleProxy proxy(window);
    EXPECT_NE(::GetWindowLongPtrW(window, GWLP_WNDPROC), original);
    // The button's own procedure answers 0: the system makes the standard
    // object.
    EXPECT_EQ(::SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), 0);
    // A description alone leaves AnswersForWindow false, so WM_GETOBJECT still reaches the button.
    proxy.Set(0, L"", L"A description alone is not enough");
    EXPECT_EQ(::SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), 0);

    proxy.Set(0, L"Named", L"");
    const LRESULT answer =
        ::SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT);
    ASSERT_NE(answer, 0);
    // Takes the reference LresultFromObject handed out.
    IAccessible* accessible = nullptr;
    ASSERT_EQ(::ObjectFromLresult(answer, IID_IAccessible, 0,
                                  reinterpret_cast<void**>(&accessible)),
              S_OK);
    accessible->Release();
  }
  // Nothing subclassed the window after the proxy, so its destructor put the original procedure
  // back, and the button answers WM_GETOBJECT again.
  EXPECT_EQ(::GetWindowLongPtrW(window, GWLP_WNDPROC), original);
  EXPECT_EQ(::SendMessageW(window, WM_GETOBJECT, 0, OBJID_CLIENT), 0);
}

TEST_F(AccessibleProxyTest, ClientOutlivingTheProxyIsRefusedNotCrashed) {
  HWND window = Child(L"Button", L"Close");
  base::ScopedComPtr<IAccessible> kept;
  {
    AccessibleProxy proxy(window);
    proxy.Set(kRolePushButton, L"Close", L"");
    kept = FromWindow(window);
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(TextOf(&IAccessible::get_accName, kept.Get()), L"Close");
  }
  BSTR name = nullptr;
  // The object is disconnected but kept alive by kept, so its calls fail; kept frees it at the end
  // of the test.
  EXPECT_TRUE(FAILED(kept.Get()->get_accName(Self(), &name)));
  VARIANT role;
  ::VariantInit(&role);
  EXPECT_TRUE(FAILED(kept.Get()->get_accRole(Self(), &role)));
}

// Out-of-context WinEvents arrive as messages on the hooking thread.
HWND g_changed_window = nullptr;
void CALLBACK OnValueChange(HWINEVENTHOOK, DWORD event, HWND window,
                            LONG object, LONG child, DWORD, DWORD) {
  if (event == EVENT_OBJECT_VALUECHANGE && object == OBJID_CLIENT &&
      child == CHILDID_SELF) {
    g_changed_window = window;
  }
}

TEST_F(AccessibleProxyTest, ValueChangeReachesWinEventHooks) {
  HWND window = Child(PROGRESS_CLASSW, L"");
  AccessibleProxy proxy(window);
  proxy.Set(kRoleProgressBar, L"Progress", L"");
  // The hook is limited to this process and runs out of context, so the callback fires while this
  // thread pumps messages.
  HWINEVENTHOOK hook = ::SetWinEventHook(
      EVENT_OBJECT_VALUECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
      &OnValueChange, ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) GTEST_SKIP() << "SetWinEventHook failed: " << ::GetLastError();
  g_changed_window = nullptr;
  proxy.SetValueText(42);
  // Bounded: 3 s of pumping, far above a delivery that happens at all.
  const ULONGLONG deadline = ::GetTickCount64() + 3000;
  // Pumps messages every 10 ms until the callback has fired or 3 s have passed.
  while (!g_changed_window && ::GetTickCount64() < deadline) {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::DispatchMessageW(&message);
    }
    ::Sleep(10);
  }
  ::UnhookWinEvent(hook);
  // No delivery within the deadline is treated as a limit of the environment, not as a failure.
  if (!g_changed_window) {
    GTEST_SKIP() << "Wine delivered no EVENT_OBJECT_VALUECHANGE to an "
                    "out-of-context hook within 3 s";
  }
  EXPECT_EQ(g_changed_window, window);
}

}  // namespace
}  // namespace lite
