// The controls painted with the program's own pictures over the welcome
// background, saved as screenshots/controls.png in the test's folder so that
// their look can be checked by eye.
#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <vector>

#include "gtest/gtest.h"
#include "lite_installer/ui/drawing.h"
#include "lite_installer/ui/image_button.h"
#include "lite_installer/ui/image_check_box.h"
#include "lite_installer/ui/image_progress_bar.h"
#include "lite_installer/ui/link_label.h"
#include "lite_installer/ui/link_text_block.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/ui_metrics.h"
#include "test/ui_paint/test_canvas.h"

namespace lite {
namespace {

// The canvas and the parent popup share this size, and the background is drawn over all of it, so
// parent client coordinates are canvas coordinates.
constexpr int kWidth = 728;
constexpr int kHeight = 400;

// Moves the canvas origin to a child's place for as long as it lives: the
// controls paint in their own coordinates.
class OriginAt {
 public:
  // Mapping the screen rectangle's two corners through the parent gives the child's place in
  // canvas coordinates; the viewport origin moves there so a control painting at (0, 0) lands on
  // its spot, and the old origin is kept.
  OriginAt(HDC dc, HWND child) : dc_(dc) {
    RECT rect = {};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child),
                      reinterpret_cast<POINT*>(&rect), 2);
    ::SetViewportOrgEx(dc_, rect.left, rect.top, &previous_);
    // Mapping only shifts the corners, so width and height are the child's own.
    size_ = {rect.right - rect.left, rect.bottom - rect.top};
  }
  // Restoring matters because each OriginAt lives for one loop pass or block only; the next
  // control starts again from the canvas origin.
  ~OriginAt() { ::SetViewportOrgEx(dc_, previous_.x, previous_.y, nullptr); }
  RECT Client() const { return {0, 0, size_.cx, size_.cy}; }

 private:
  HDC dc_;
  POINT previous_ = {};
  SIZE size_ = {};
};

TEST(ControlsScreenshotTest, WelcomeScreenControls) {
  // Stays alive until the end of the test, past every picture load and draw.
  test::GdiplusSession gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);
  ScaledImage background;
  ASSERT_TRUE(background.LoadResource(1006, 0));
  // The parent gets no WS_VISIBLE, so nothing appears on screen; the controls only paint into the
  // canvas through their own code.
  HWND parent = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, kWidth,
                                  kHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(parent);
  test::TestCanvas canvas(kWidth, kHeight, RGB(0, 0, 0));
  HDC dc = canvas.dc();
  background.Draw(dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight);
  base::ScopedFont button_font = CreateFont(L"Arial", 12, false);
  base::ScopedFont text_font = CreateFont(L"Arial", 11, false);

  // The Install button in its three states.
  const UINT kStates[] = {0, CDIS_HOT, CDIS_SELECTED | CDIS_HOT};
  // Three buttons 112 by 32, 130 apart: left edges at 40, 170 and 300.
  for (int i = 0; i < 3; ++i) {
    HWND window = WindowBase::CreateChild(
        parent, {40 + i * 130, 300, 152 + i * 130, 332}, L"Install",
        WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, L"Button");
    ImageButton button(1007, 0, RGB(0, 0, 0), button_font.Get(), window,
                       background, 0, 0);
    OriginAt origin(dc, window);
    NMCUSTOMDRAW draw = {};
    // CDRF_SKIPDEFAULT in return means the button painted its whole face itself at this stage.
    draw.dwDrawStage = CDDS_PREERASE;
    draw.hdc = dc;
    draw.rc = origin.Client();
    draw.uItemState = kStates[i];
    EXPECT_EQ(button.Paint(draw, 2), CDRF_SKIPDEFAULT);
  }

  // Check boxes, unchecked and checked, hot and not.
  const wchar_t* kTexts[] = {L"Make Zarvex the default browser",
                             L"Send usage statistics to help improve Zarvex"};
  // Two rows 24 high, at y 200 and 230; only the second is drawn hot.
  for (int i = 0; i < 2; ++i) {
    HWND window = WindowBase::CreateChild(
        parent, {40, 200 + i * 30, 400, 224 + i * 30}, kTexts[i],
        WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, L"Button");
    ImageCheckBox box(1002, 0, RGB(255, 255, 255), text_font.Get(), window,
                      background, 0, 0, i == 1, 230, true);
    OriginAt origin(dc, window);
    NMCUSTOMDRAW draw = {};
    draw.dwDrawStage = CDDS_PREERASE;
    draw.hdc = dc;
    draw.rc = origin.Client();
    draw.uItemState = i == 1 ? CDIS_HOT : 0;
    EXPECT_TRUE(box.PaintCustom(draw));
  }

  // The progress bar at half way, over the picture.
  {
    HWND window =
        WindowBase::CreateChild(parent, {418, 316, 710, 320}, L"",
                                WS_CHILD | WS_VISIBLE, 0, PROGRESS_CLASSW);
    ImageProgressBar bar(window);
    bar.SetImages(1008, 0, 1009, 0, true, background);
    // Position 50 in the range 0 to 100 is the half way the picture should show.
    bar.SetRange(0, 100);
    bar.SetPos(50);
    // WM_PRINTCLIENT makes the bar paint its client area into the canvas, at the origin just moved
    // to its place.
    OriginAt origin(dc, window);
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                   PRF_CLIENT);
  }

  // The licence line, centred, its link underlined.
  {
    base::ScopedFont link_font = CreateFont(L"Arial", 11, true);
    LinkTextBlock block(
        parent,
        L"By clicking Install you accept the ((terms of the licence "
        L"agreement)).",
        {40, 360, 688, 400}, text_font.Get(), true, 10, 11);
    LinkLabel label(block.FirstLink(), RGB(255, 255, 255), 230, link_font.Get(),
                    background);
    // Each window of the block is painted at its own place: the first link through the label, the
    // plain pieces as white text at opacity 230 over the background.
    for (HWND window : block.Windows()) {
      OriginAt origin(dc, window);
      DRAWITEMSTRUCT item = {};
      item.hwndItem = window;
      item.hDC = dc;
      item.rcItem = origin.Client();
      if (window == block.FirstLink()) {
        label.Paint(item);
      } else {
        DrawOverBackground(dc, item.rcItem, window, text_font.Get(),
                           RGB(255, 255, 255), 230, background, DT_LEFT);
      }
    }
  }
  ::DestroyWindow(parent);
  EXPECT_TRUE(canvas.SavePng(L"screenshots", L"controls.png"));
}

}  // namespace
}  // namespace lite
