#include "lite_installer/ui/shadow_window.h"

#include <windows.h>

#include "base/scoped_gdi.h"
#include "base/scoped_window.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/layered_canvas.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/ui_environment.h"

namespace lite {
namespace {

HWND Popup(const RECT& rect) {
  return ::CreateWindowExW(0, L"Static", nullptr, WS_POPUP | WS_VISIBLE,
                           rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr,
                           ::GetModuleHandleW(nullptr), nullptr);
}

void ExpectRect(const RECT& actual, const RECT& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

RECT WindowRect(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  return rect;
}

bool ScreenHasAlpha() {
  base::ScopedGetDc screen(nullptr);
  return ::GetDeviceCaps(screen.Get(), BITSPIXEL) >= 32;
}

class ShadowWindowTest : public testing::Test {
 protected:
  UserInterfaceEnvironment environment_;  // GDI+ for the images
};

// At the test's scale 1.25 the main shadow reaches 10 pixels out and its
// corners are 20 pixels square.
TEST_F(ShadowWindowTest, MainShadowSurroundsTheWindowAndFollowsIt) {
  base::ScopedWindow main(Popup({100, 100, 300, 250}));
  ASSERT_TRUE(main.IsValid());
  HWND shadow_window = nullptr;
  {
    ShadowWindow shadow = MainShadow(main.Get());
    shadow_window = shadow.hwnd();
    ASSERT_NE(shadow_window, nullptr);
    ExpectRect(WindowRect(shadow_window), {90, 90, 310, 260});
    ExpectRect(shadow.margins(), {10, 10, 10, 10});
    EXPECT_EQ(::GetWindow(shadow_window, GW_OWNER), main.Get());
    EXPECT_TRUE(::GetWindowLongW(shadow_window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(::IsWindowVisible(shadow_window));

    ::MoveWindow(main.Get(), 300, 200, 200, 150, TRUE);
    shadow.Follow(main.Get());
    ExpectRect(WindowRect(shadow_window), {290, 190, 510, 360});
  }
  EXPECT_FALSE(::IsWindow(shadow_window)) << "destroyed with its object";

  // An owned shadow goes with its window; its object then has nothing to
  // destroy.
  ShadowWindow shadow = MainShadow(main.Get());
  shadow_window = shadow.hwnd();
  ::DestroyWindow(main.Take());
  EXPECT_FALSE(::IsWindow(shadow_window));
}

TEST_F(ShadowWindowTest, PanelShadowExtendsByItsMargins) {
  if (!ScreenHasAlpha()) {
    GTEST_SKIP() << "the screen has fewer than 32 bits per pixel: no shadow";
  }
  base::ScopedWindow dialog(Popup({200, 200, 400, 300}));
  ScaledImage panel;  // the picture does not change the geometry
  ShadowWindow shadow = PanelShadow(dialog.Get(), panel, {8, 5, 7, 10});
  ASSERT_NE(shadow.hwnd(), nullptr);
  ExpectRect(WindowRect(shadow.hwnd()), {192, 195, 407, 310});
  EXPECT_EQ(::GetWindow(shadow.hwnd(), GW_OWNER), dialog.Get());
  const LONG ex_style = ::GetWindowLongW(shadow.hwnd(), GWL_EXSTYLE);
  EXPECT_TRUE(ex_style & WS_EX_LAYERED);
  EXPECT_TRUE(ex_style & WS_EX_TRANSPARENT) << "clicks go through";
  EXPECT_TRUE(ex_style & WS_EX_NOACTIVATE);
}

// A panel picture whose four quadrants have their own colours.
ScaledImage QuadrantPicture(int width, int height) {
  base::ScopedGetDc screen(nullptr);
  base::ScopedBitmap bitmap(
      ::CreateCompatibleBitmap(screen.Get(), width, height));
  base::ScopedMemoryDc dc(::CreateCompatibleDC(screen.Get()));
  {
    base::ScopedSelectObject selected(dc.Get(), bitmap.Get());
    const struct {
      RECT rect;
      COLORREF colour;
    } kQuadrants[] = {
        {{0, 0, width / 2, height / 2}, RGB(255, 0, 0)},
        {{width / 2, 0, width, height / 2}, RGB(0, 255, 0)},
        {{0, height / 2, width / 2, height}, RGB(0, 0, 255)},
        {{width / 2, height / 2, width, height}, RGB(255, 255, 255)},
    };
    for (const auto& q : kQuadrants) {
      base::ScopedBrush brush(::CreateSolidBrush(q.colour));
      ::FillRect(dc.Get(), &q.rect, brush.Get());
    }
  }
  ScaledImage image;
  image.FromBitmap(bitmap.Get());
  return image;
}

TEST_F(ShadowWindowTest, PanelPictureKeepsItsCornersAndClearsTheDialog) {
  ScaledImage panel = QuadrantPicture(410, 186);
  ASSERT_EQ(panel.Width(), 410);
  // A dialog smaller than the picture: 200 x 100 with margins 8, 5, 7, 10.
  const RECT margins = {8, 5, 7, 10};
  const SIZE dialog = {200, 100};
  LayeredCanvas canvas(215, 115);
  ASSERT_TRUE(canvas.IsValid());
  PaintPanelShadow(&canvas, panel, margins, dialog);

  auto rgb = [&](int x, int y) { return canvas.Pixel(x, y) & 0xFFFFFF; };
  // Each corner of the canvas shows the picture's corner.
  EXPECT_EQ(rgb(0, 0), 0xFF0000u);
  EXPECT_EQ(rgb(214, 0), 0x00FF00u);
  EXPECT_EQ(rgb(0, 114), 0x0000FFu);
  EXPECT_EQ(rgb(214, 114), 0xFFFFFFu);
  // The dialog's own area is fully transparent, but for its last row and
  // column.
  EXPECT_EQ(canvas.Pixel(8, 5), 0u);
  EXPECT_EQ(canvas.Pixel(8 + 198, 5 + 98), 0u);
  EXPECT_NE(rgb(8 + 199, 50), 0u);
  EXPECT_NE(rgb(50, 5 + 99), 0u);
  // Outside it the panel stays.
  EXPECT_NE(rgb(7, 50), 0u);
}

}  // namespace
}  // namespace lite
