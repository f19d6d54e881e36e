/*
 * Checks ImageButton's painting on test canvases: which strip frame each item state picks, that
 * only the pre-erase stage draws, which part of the background lies under the button, and when the
 * focus rectangle appears. Strip and background are block bitmaps of known colours, so single
 * pixels tell which frame or block was drawn.
 */
#include "lite_installer/ui/image_button.h"

#include "test/ui_paint/test_canvas.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// One colour per strip frame, plus the canvas fill that shows a pixel was left unpainted.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kHot = RGB(0, 200, 0);
constexpr COLORREF kPressed = RGB(0, 0, 200);
constexpr COLORREF kUntouched = RGB(255, 255, 255);

class ImageButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gdiplus_.ok());
    // The parent sits at the screen origin, so the button's place in it is (20, 10).
    parent_ = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    // 20 x 12 at (20, 10): the 12-pixel frame leaves 8 pixels of
    // background on its right.
    button_ = ::CreateWindowExW(0, L"Button", L"", WS_CHILD | BS_PUSHBUTTON, 20,
                                10, 20, 12, parent_, nullptr, nullptr, nullptr);
    ASSERT_TRUE(button_);
    // Three 12-pixel blocks in a 12-high strip give frames of 12 by 12.
    base::ScopedBitmap strip =
        test::BlockBitmap({12, 12, 12}, {kNormal, kHot, kPressed}, 12);
    ASSERT_TRUE(strip_.FromBitmap(strip.Get()));
    // Grey left of x 30, yellow up to 40, cyan from 40: the button's part
    // starts at its place (20) plus the offset (5) in the picture.
    base::ScopedBitmap background = test::BlockBitmap(
        {30, 10, 60}, {RGB(90, 90, 90), RGB(255, 255, 0), RGB(0, 255, 255)},
        40);
    ASSERT_TRUE(background_.FromBitmap(background.Get()));
  }
  void TearDown() override {
    if (parent_)
      ::DestroyWindow(parent_);
  }

  test::GdiplusSession gdiplus_;
  HWND parent_ = nullptr;
  HWND button_ = nullptr;
  ScaledImage strip_;
  ScaledImage background_;
};

TEST_F(ImageButtonTest, FrameFollowsStateOverItsPartOfTheBackground) {
  // Offset (5, 0) makes the picture under the button start at x 25.
  ImageButton button(strip_, RGB(0, 0, 0), nullptr, button_, background_, 5, 0);
  EXPECT_EQ(button.FrameSize().cx, 12);
  EXPECT_EQ(button.FrameSize().cy, 12);
  const struct {
    DWORD stage;
    UINT state;
    LRESULT answer;
    COLORREF frame;
    COLORREF background;
  } kCases[] = {
      {CDDS_PREERASE, 0, CDRF_SKIPDEFAULT, kNormal, RGB(0, 255, 255)},
      {CDDS_PREERASE, CDIS_HOT, CDRF_SKIPDEFAULT, kHot, RGB(0, 255, 255)},
      {CDDS_PREERASE, CDIS_SELECTED, CDRF_SKIPDEFAULT, kPressed,
       RGB(0, 255, 255)},
      {CDDS_PREERASE, CDIS_SELECTED | CDIS_HOT | CDIS_FOCUS, CDRF_SKIPDEFAULT,
       kPressed, RGB(0, 255, 255)},
      // Other stages leave everything as it was.
      {CDDS_PREPAINT, CDIS_HOT, CDRF_DODEFAULT, kUntouched, kUntouched},
      {CDDS_POSTPAINT, 0, CDRF_DODEFAULT, kUntouched, kUntouched},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "stage " << c.stage << " state " << c.state);
    test::TestCanvas canvas(20, 12, kUntouched);
    NMCUSTOMDRAW draw = {};
    draw.hdr.hwndFrom = button_;
    draw.hdr.code = NM_CUSTOMDRAW;
    draw.dwDrawStage = c.stage;
    draw.hdc = canvas.dc();
    draw.rc = {0, 0, 20, 12};
    draw.uItemState = c.state;
    EXPECT_EQ(button.Paint(draw, 2), c.answer);
    // Three points inside the 12 by 12 frame all take the frame's colour.
    EXPECT_EQ(canvas.At(6, 6), c.frame);
    EXPECT_EQ(canvas.At(1, 1), c.frame);
    EXPECT_EQ(canvas.At(10, 10), c.frame);
    // Picture x = 20 + 5 + 15.
    EXPECT_EQ(canvas.At(15, 6), c.background);
  }
}

TEST_F(ImageButtonTest, FocusRectangleOnlyWithKeyboardCues) {
  ImageButton button(strip_, RGB(0, 0, 0), nullptr, button_, background_, 5, 0);
  // Paints a focused, unpressed button and counts the pixels on the focus rectangle's top edge
  // that differ from the normal frame, which lies under them up to x 12.
  auto focus_pixels = [&](bool cues) {
    button.SetKeyboardCues(cues);
    test::TestCanvas canvas(20, 12, kUntouched);
    NMCUSTOMDRAW draw = {};
    draw.dwDrawStage = CDDS_PREERASE;
    draw.hdc = canvas.dc();
    draw.rc = {0, 0, 20, 12};
    draw.uItemState = CDIS_FOCUS;
    button.Paint(draw, 2);
    int changed = 0;
    // The focus rectangle's top edge, inset by 2.
    for (int x = 2; x < 10; ++x)
      changed += canvas.At(x, 2) != kNormal;
    return changed;
  };
  // Without cues, CDIS_FOCUS draws nothing; with them, the rectangle changes some pixels.
  EXPECT_EQ(focus_pixels(false), 0);
  EXPECT_GT(focus_pixels(true), 0);
}

TEST_F(ImageButtonTest, EmptyStripDrawsNoFrame) {
  ImageButton button(ScaledImage(), RGB(0, 0, 0), nullptr, button_, background_,
                     5, 0);
  // An empty strip gives zero-sized frames, so DrawFrame copies nothing and the background shows
  // through.
  EXPECT_EQ(button.FrameSize().cx, 0);
  EXPECT_EQ(button.FrameSize().cy, 0);
  test::TestCanvas canvas(20, 12, kUntouched);
  NMCUSTOMDRAW draw = {};
  draw.dwDrawStage = CDDS_PREERASE;
  draw.hdc = canvas.dc();
  draw.rc = {0, 0, 20, 12};
  EXPECT_EQ(button.Paint(draw, 2), CDRF_SKIPDEFAULT);
  // Picture x = 25: grey, no frame over it.
  EXPECT_EQ(canvas.At(0, 6), RGB(90, 90, 90));
}

} // namespace
} // namespace lite
