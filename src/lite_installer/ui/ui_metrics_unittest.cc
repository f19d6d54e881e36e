/*
 * Checks the unit-to-pixel arithmetic at the forced scale of 1.25 and at an explicit 1.5. Single
 * values truncate toward zero, negatives included. Rectangles are scaled edge by edge rather than
 * by size. Fonts carry the scaled negative height along with their fixed attributes.
 */
#include "lite_installer/ui/ui_metrics.h"

#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/ui_language.h"

namespace lite {
namespace {

// The test program runs with --force-device-scale-factor=1.25.
TEST(UiMetricsTest, ScalesUnitsTowardZero) {
  // Every expected pixel value below assumes this scale, so the test stops here if the command
  // line gave another one.
  ASSERT_EQ(ScaleFactor(), 1.25) << "the test command sets the scale";
  const struct {
    int units;
    int pixels;
  } kCases[] = {
      {0, 0},     {1, 1},     {4, 5},   {7, 8},  // 8.75 -> 8
      {-3, -3},                                  // -3.75 -> -3
      {728, 910}, {400, 500}, {16, 20}, {8, 10},
  };
  for (const auto& c : kCases) EXPECT_EQ(Scale(c.units), c.pixels) << c.units;
  // The main window at 1.5.
  EXPECT_EQ(ScaleBy(728, 1.5), 1092);
  EXPECT_EQ(ScaleBy(400, 1.5), 600);
}

TEST(UiMetricsTest, ScalesRectanglesEdgeByEdge) {
  const struct {
    RECT units;
    RECT pixels;
  } kCases[] = {
      {{60, 305, 308, 400}, {75, 381, 385, 500}},
      // Edges 3.75 and 6.25: the rectangle is 3 wide, not 2 x 1.25 = 2.
      {{3, 3, 5, 5}, {3, 3, 6, 6}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : kCases) {
    RECT scaled = Scale(c.units);
    EXPECT_EQ(scaled.left, c.pixels.left);
    EXPECT_EQ(scaled.top, c.pixels.top);
    EXPECT_EQ(scaled.right, c.pixels.right);
    EXPECT_EQ(scaled.bottom, c.pixels.bottom);
  }
}

// Each expected height is -trunc(size * 1.25): 12 gives -15, 11 gives -13.75 and so -13, and 15
// gives -18.75 and so -18.
TEST(UiMetricsTest, FontsHaveTheScaledCharacterHeight) {
  const struct {
    const wchar_t* face;
    int size;
    bool underline;
    LONG height;
  } kCases[] = {
      {L"Arial", 12, false, -15},
      {L"Arial", 11, true, -13},
      {L"SegoeUI", 15, false, -18},
  };
  for (const auto& c : kCases) {
    base::ScopedFont font = CreateFont(c.face, c.size, c.underline);
    ASSERT_TRUE(font.IsValid());
    LOGFONTW log_font = {};
    // GetObjectW returns the number of bytes it stored, so a full LOGFONTW shows the handle is a
    // font with all fields filled.
    ASSERT_EQ(::GetObjectW(font.Get(), sizeof(log_font), &log_font),
              static_cast<int>(sizeof(log_font)));
    EXPECT_EQ(log_font.lfHeight, c.height) << c.size;
    EXPECT_EQ(log_font.lfWidth, 0);
    EXPECT_EQ(log_font.lfWeight, FW_NORMAL);
    EXPECT_EQ(log_font.lfItalic, 0);
    EXPECT_EQ(log_font.lfUnderline != 0, c.underline);
    EXPECT_EQ(log_font.lfStrikeOut, 0);
    EXPECT_EQ(log_font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(log_font.lfFaceName, c.face);
  }
  // An explicit scale, as at 1.5.
  base::ScopedFont font = CreateFontAt(L"Arial", 12, false, 1.5);
  LOGFONTW log_font = {};
  ::GetObjectW(font.Get(), sizeof(log_font), &log_font);
  // 12 * 1.5 is exactly 18, so nothing is truncated.
  EXPECT_EQ(log_font.lfHeight, -18);
}

}  // namespace
}  // namespace lite
