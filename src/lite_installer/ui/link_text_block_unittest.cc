/*
 * Checks LinkTextBlock on a hidden popup parent using 13-pixel Arial. The tests cover the windows
 * made for a one-line text (class, text, id, type, position and size), wrapping and centring in a
 * narrow rectangle, the windows being destroyed along with the block, and a LinkLabel on the first
 * link giving the hand cursor, the link role and name, and painted text. Expected widths come from
 * Width, which measures on the parent's device context with the same font the block uses, so the
 * numbers match to the pixel.
 */
#include "lite_installer/ui/link_text_block.h"

#include <oleacc.h>

#include <string>

#include "base/scoped_com.h"
#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/link_label.h"
#include "test/ui_paint/test_canvas.h"

namespace lite {
namespace {

constexpr int kPlainId = 1201;
constexpr int kLinkId = 1202;
constexpr wchar_t kText[] = L"Read the ((licence agreement)) now.";

struct ChildFacts {
  std::wstring window_class;
  std::wstring text;
  int id;
  LONG style;
  RECT rect;  // in the parent's client coordinates
};

// Window rectangles come in screen coordinates and are mapped into the parent's client area, so
// they can be compared with the rectangle given to the block.
ChildFacts FactsOf(HWND window) {
  ChildFacts facts;
  wchar_t name[32] = {};
  ::GetClassNameW(window, name, 32);
  facts.window_class = name;
  wchar_t text[128] = {};
  ::GetWindowTextW(window, text, 128);
  facts.text = text;
  facts.id = ::GetDlgCtrlID(window);
  facts.style = ::GetWindowLongW(window, GWL_STYLE);
  ::GetWindowRect(window, &facts.rect);
  ::MapWindowPoints(nullptr, ::GetParent(window),
                    reinterpret_cast<POINT*>(&facts.rect), 2);
  return facts;
}

class LinkTextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gdiplus_.ok());
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    parent_ = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 600, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(parent_);
    font_.Reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  }
  void TearDown() override {
    if (parent_) ::DestroyWindow(parent_);
    ::CoUninitialize();
  }
  int Width(const wchar_t* text) {
    base::ScopedGetDc dc(parent_);
    base::ScopedSelectObject selected(dc.Get(), font_.Get());
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.Get(), text, lstrlenW(text), &size);
    return size.cx;
  }

  test::GdiplusSession gdiplus_;
  HWND parent_ = nullptr;
  base::ScopedFont font_;
};

TEST_F(LinkTextBlockTest, OneWindowPerRunSideBySide) {
  const RECT rect = {20, 30, 580, 100};
  std::vector<HWND> windows;
  {
    LinkTextBlock block(parent_, kText, rect, font_.Get(), false, kPlainId,
                        kLinkId);
    windows = block.Windows();
    ASSERT_EQ(windows.size(), 3u);
    const int height = block.line_height();
    EXPECT_GT(height, 0);
    const struct {
      const wchar_t* window_class;
      const wchar_t* text;
      int id;
      LONG type;
    } kExpected[] = {
        {L"Static", L"Read the ", kPlainId, SS_OWNERDRAW},
        {L"Button", L"licence agreement", kLinkId, BS_OWNERDRAW},
        {L"Static", L" now.", kPlainId, SS_OWNERDRAW},
    };
    // Each window must start where the one before it ended, because items on a line are placed
    // side by side from rect.left.
    int x = rect.left;
    for (size_t i = 0; i < windows.size(); ++i) {
      SCOPED_TRACE(kExpected[i].text);
      const ChildFacts facts = FactsOf(windows[i]);
      EXPECT_EQ(facts.window_class, kExpected[i].window_class);
      EXPECT_EQ(facts.text, kExpected[i].text);
      EXPECT_EQ(facts.id, kExpected[i].id);
      // The low five style bits hold the control type: SS_OWNERDRAW for statics and BS_OWNERDRAW
      // for buttons.
      EXPECT_EQ(facts.style & 0x1F, kExpected[i].type);
      EXPECT_TRUE(facts.style & WS_VISIBLE);
      EXPECT_EQ(facts.rect.left, x);
      EXPECT_EQ(facts.rect.top, rect.top);
      EXPECT_EQ(facts.rect.right - facts.rect.left, Width(kExpected[i].text));
      EXPECT_EQ(facts.rect.bottom - facts.rect.top, height);
      x = facts.rect.right;
    }
    EXPECT_EQ(block.FirstLink(), windows[1]);
    EXPECT_TRUE(::GetWindowLongW(windows[1], GWL_STYLE) & WS_TABSTOP);
  }
  // The block takes its windows with it.
  for (HWND window : windows) EXPECT_FALSE(::IsWindow(window));
}

TEST_F(LinkTextBlockTest, CentredLinesWrapInsideTheRectangle) {
  // Room for "Read the " and not for the link after it.
  const int width = Width(L"Read the ") + Width(L"licence");
  const RECT rect = {50, 10, 50 + width, 100};
  LinkTextBlock block(parent_, L"Read the ((licence agreement)).", rect,
                      font_.Get(), true, kPlainId, kLinkId);
  const std::vector<HWND> windows = block.Windows();
  ASSERT_EQ(windows.size(), 3u);
  const ChildFacts first = FactsOf(windows[0]);
  const ChildFacts link = FactsOf(windows[1]);
  const ChildFacts stop = FactsOf(windows[2]);
  EXPECT_EQ(first.rect.top, 10);
  // The first line holds only "Read the ", so it starts half the leftover room in.
  EXPECT_EQ(first.rect.left, 50 + (width - Width(L"Read the ")) / 2);
  // The link is wider than the block and the full stop stays with it: the
  // two share the second line, centred as one.
  EXPECT_EQ(link.rect.top, 10 + block.line_height());
  EXPECT_EQ(stop.text, L".");
  EXPECT_EQ(stop.rect.top, link.rect.top);
  // The offset subtracts the widths of every item on the line, here both the link and the full
  // stop.
  EXPECT_EQ(link.rect.left,
            50 + (width - Width(L"licence agreement") - Width(L".")) / 2);
  EXPECT_EQ(stop.rect.left, link.rect.right);
}

TEST_F(LinkTextBlockTest, LinkLabelOnTheLinkWindow) {
  LinkTextBlock block(parent_, kText, {0, 0, 580, 40}, font_.Get(), false,
                      kPlainId, kLinkId);
  HWND link = block.FirstLink();
  ASSERT_TRUE(link);
  // The label draws black text at full opacity over an empty ScaledImage and subclasses the link
  // window.
  LinkLabel label(link, RGB(0, 0, 0), 255, font_.Get(), ScaledImage());
  // WM_SETCURSOR is sent directly with HTCLIENT, and the label must set the hand cursor and answer
  // TRUE.
  EXPECT_EQ(::SendMessageW(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
            TRUE);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));

  IAccessible* raw = nullptr;
  ASSERT_EQ(::AccessibleObjectFromWindow(link, static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible,
                                         reinterpret_cast<void**>(&raw)),
            S_OK);
  base::ScopedComPtr<IAccessible> accessible(raw);
  VARIANT self;
  ::VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role;
  ::VariantInit(&role);
  ASSERT_EQ(accessible.Get()->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, kRoleLink);
  BSTR name = nullptr;
  ASSERT_EQ(accessible.Get()->get_accName(self, &name), S_OK);
  // The name comes from the window text, which is the link text without its brackets.
  EXPECT_EQ(std::wstring(name), L"licence agreement");
  ::SysFreeString(name);

  // Painted: text pixels over the background, nothing outside the item.
  const ChildFacts facts = FactsOf(link);
  const int w = facts.rect.right - facts.rect.left;
  const int h = facts.rect.bottom - facts.rect.top;
  test::TestCanvas canvas(w, h, RGB(255, 255, 255));
  // The DRAWITEMSTRUCT is built by hand, so Paint runs without a parent forwarding WM_DRAWITEM.
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.CtlID = kLinkId;
  item.hwndItem = link;
  item.hDC = canvas.dc();
  item.rcItem = {0, 0, w, h};
  label.Paint(item);
  int dark = 0;
  for (int y = 0; y < h; ++y) {
    // On the white canvas, a pixel with red below 128 can only come from the black text; more than
    // 10 of them means text was drawn.
    for (int x = 0; x < w; ++x) dark += GetRValue(canvas.At(x, y)) < 128;
  }
  EXPECT_GT(dark, 10);
}

}  // namespace
}  // namespace lite
