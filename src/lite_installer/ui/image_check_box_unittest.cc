/*
 * Checks ImageCheckBox in whichever mode the running system's theming selects. It covers the glyph
 * frame picked for each checked and item state through both paint paths, that Toggle acts only
 * when owner-drawn, and the height measured for wrapped text. The glyph strip has one solid colour
 * per frame, so a single pixel shows the frame chosen.
 */
#include "lite_installer/ui/image_check_box.h"

#include <string>

#include "test/ui_paint/test_canvas.h"
#include "gtest/gtest.h"

namespace lite {
namespace {

// One colour per glyph frame: unchecked normal, hot, pressed; checked
// normal, hot, pressed.
const std::vector<COLORREF> kFrames = {RGB(10, 0, 0),  RGB(20, 0, 0),
                                       RGB(30, 0, 0),  RGB(0, 110, 0),
                                       RGB(0, 120, 0), RGB(0, 130, 0)};

class ImageCheckBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gdiplus_.ok());
    parent_ = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 300, 100,
                                nullptr, nullptr, nullptr, nullptr);
    // Six 16-pixel blocks in a 16-high strip give frames of 16 by 16.
    base::ScopedBitmap strip =
        test::BlockBitmap({16, 16, 16, 16, 16, 16}, kFrames, 16);
    ASSERT_TRUE(strip_.FromBitmap(strip.Get()));
    font_.Reset(::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial"));
  }
  void TearDown() override {
    if (parent_)
      ::DestroyWindow(parent_);
  }
  // A 24-high auto check box at (10, 10) in the parent, with the given text and width.
  HWND Box(const wchar_t *text, int width) {
    return ::CreateWindowExW(0, L"Button", text,
                             WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 10,
                             width, 24, parent_, nullptr, nullptr, nullptr);
  }
  // The height of one line in the test font, as DT_CALCRECT returns it.
  int LineHeight() {
    base::ScopedMemoryDc dc(::CreateCompatibleDC(nullptr));
    base::ScopedSelectObject selected(dc.Get(), font_.Get());
    RECT rect = {};
    return ::DrawTextW(dc.Get(), L"Wg", -1, &rect, DT_CALCRECT);
  }

  test::GdiplusSession gdiplus_;
  HWND parent_ = nullptr;
  ScaledImage strip_;
  base::ScopedFont font_;
};

TEST_F(ImageCheckBoxTest, FrameFollowsCheckedAndItemState) {
  HWND window = Box(L"", 120);
  // With an empty background, the test expects pixels outside the glyph to keep the canvas's
  // white.
  ImageCheckBox box(strip_, RGB(0, 0, 0), font_.Get(), window, ScaledImage(), 0,
                    0, /*checked=*/true, 255, true);
  EXPECT_EQ(box.FrameSize().cx, 16);
  EXPECT_EQ(box.FrameSize().cy, 16);
  EXPECT_TRUE(box.IsChecked());
  // Without a visual style, the constructor must have switched the window to owner-drawn.
  if (box.owner_drawn()) {
    EXPECT_EQ(::GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  }
  const struct {
    bool checked;
    UINT custom_state;
    UINT owner_state;
    int frame;
  } kCases[] = {
      {false, 0, 0, 0},
      {false, CDIS_HOT, ODS_HOTLIGHT, 1},
      {false, CDIS_SELECTED, ODS_SELECTED, 2},
      {false, CDIS_SELECTED | CDIS_HOT, ODS_SELECTED | ODS_HOTLIGHT, 2},
      {true, 0, 0, 3},
      {true, CDIS_HOT, ODS_HOTLIGHT, 4},
      {true, CDIS_SELECTED | CDIS_HOT, ODS_SELECTED | ODS_HOTLIGHT, 5},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "checked " << c.checked << " frame " << c.frame);
    // Brings the box to the case's state, whichever of the two modes keeps it.
    if (box.IsChecked() != c.checked) {
      // A click: the standard control flips its own state, the owner-drawn
      // box is told.
      if (box.owner_drawn()) {
        box.Toggle();
      } else {
        ::SendMessageW(window, BM_SETCHECK,
                       c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      }
    }
    ASSERT_EQ(box.IsChecked(), c.checked);

    test::TestCanvas custom(120, 24, RGB(255, 255, 255));
    NMCUSTOMDRAW draw = {};
    draw.dwDrawStage = CDDS_PREERASE;
    draw.hdc = custom.dc();
    draw.rc = {0, 0, 120, 24};
    draw.uItemState = c.custom_state;
    EXPECT_TRUE(box.PaintCustom(draw));
    // The glyph sits 4 pixels in from the corner.
    EXPECT_EQ(custom.At(4, 4), kFrames[c.frame]);
    // (19, 19) is the glyph's last pixel, and (3, 3) lies just outside it.
    EXPECT_EQ(custom.At(19, 19), kFrames[c.frame]);
    EXPECT_EQ(custom.At(3, 3), RGB(255, 255, 255));

    test::TestCanvas owner(120, 24, RGB(255, 255, 255));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = window;
    item.hDC = owner.dc();
    item.rcItem = {0, 0, 120, 24};
    item.itemState = c.owner_state;
    box.PaintOwner(item);
    // The owner-draw path must pick the same frame for the matching ODS_ bits.
    EXPECT_EQ(owner.At(12, 12), kFrames[c.frame]);
  }
  NMCUSTOMDRAW later = {};
  later.dwDrawStage = CDDS_PREPAINT;
  // Stages after pre-erase are left to the default drawing.
  EXPECT_FALSE(box.PaintCustom(later));
}

TEST_F(ImageCheckBoxTest, ToggleActsOnlyWhenOwnerDrawn) {
  HWND window = Box(L"", 120);
  ImageCheckBox box(strip_, RGB(0, 0, 0), font_.Get(), window, ScaledImage(), 0,
                    0, false, 255, true);
  EXPECT_FALSE(box.IsChecked());
  box.Toggle();
  // Toggle flips the state only when owner-drawn; otherwise the standard control's state stays
  // unchecked.
  EXPECT_EQ(box.IsChecked(), box.owner_drawn());
  box.Toggle();
  EXPECT_FALSE(box.IsChecked());
}

TEST_F(ImageCheckBoxTest, HeightFollowsTextLines) {
  const int line = LineHeight();
  ASSERT_GT(line, 0);
  // Text room: the width less glyph, inset and gap (16 + 4 + 8).
  SIZE word = {};
  {
    base::ScopedMemoryDc dc(::CreateCompatibleDC(nullptr));
    base::ScopedSelectObject selected(dc.Get(), font_.Get());
    ::GetTextExtentPoint32W(dc.Get(), L"Wwwwwwwwww ", 11, &word);
  }
  // The text room is then one word with its space plus 4 pixels, too narrow for both words, so the
  // text wraps to two lines.
  const int one_word_wide = 28 + word.cx + 4;
  const struct {
    const wchar_t *text;
    int width;
    int height;
  } kCases[] = {
      {L"", 200, 4 + 16},
      {L"Wwwwwwwwww", 400, 4 + std::max(16, line)},
      {L"Wwwwwwwwww Wwwwwwwwww", one_word_wide, 4 + 2 * line},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.text);
    HWND window = Box(c.text, c.width);
    ImageCheckBox box(strip_, RGB(0, 0, 0), font_.Get(), window, ScaledImage(),
                      0, 0, false, 255, true);
    // The measuring rectangle is taller than needed, so only the width limits the text.
    EXPECT_EQ(box.MeasureHeight({0, 0, c.width, 100}), c.height);
  }
}

} // namespace
} // namespace lite
