/*
 * Checks the dialog layout arithmetic against expected rectangles at scales 1, 1.25, 1.5 and 2,
 * and the pixel-based notice layout. Each table row feeds one panel and button size through the
 * window, button and text functions and compares every result. RECT comparison and printing are
 * defined here so the test macros can compare and show rectangles.
 */
#include "lite_installer/ui/dialog_layout.h"

#include <gtest/gtest.h>

#include <ostream>

// RECT lives in the global namespace: so must its comparison and printer,
// for the test macros to find them.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right &&
         a.bottom == b.bottom;
}

// Makes a failing comparison print the four edges instead of raw bytes.
void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
      << ")";
}

namespace lite {
namespace {

// One row per scale: the panel picture and the button strip frame as the
// images give them at that scale, and where everything must land.
struct Row {
  double scale;
  SIZE panel;
  SIZE button;
  SIZE window;
  int button_y;
  // First and second button left edges for left and right alignment; the expected rectangles for
  // the two margin sets follow.
  int left_x[2];
  int right_x[2];
  int centred_x;
  RECT a_message, a_title, b_message, b_title;
};

// Worked row at 1.5: 615 - 10 - 9 = 596 and 279 - 6 - 12 = 261; buttons at y 261 - 30 - 42 = 189,
// left x 60 and 60 + 180 + 15 = 255, right x 596 - 45 - 180 - 15 - 180 = 176, centred (596 - 180)
// / 2 = 208.
const Row kRows[] = {
    {1.0,
     {410, 186},
     {120, 28},
     {397, 174},
     126,
     {40, 170},
     {117, 247},
     138,
     {40, 76, 367, 126},
     {40, 30, 367, 76},
     {40, 56, 377, 126},
     {40, 20, 377, 56}},
    {1.25,
     {512, 232},
     {150, 35},
     {497, 217},
     157,
     {50, 212},
     {148, 310},
     173,
     {50, 95, 460, 157},
     {50, 37, 460, 95},
     {50, 70, 472, 157},
     {50, 25, 472, 70}},
    {1.5,
     {615, 279},
     {180, 42},
     {596, 261},
     189,
     {60, 255},
     {176, 371},
     208,
     {60, 114, 551, 189},
     {60, 45, 551, 114},
     {60, 84, 566, 189},
     {60, 30, 566, 84}},
    {2.0,
     {820, 372},
     {240, 56},
     {794, 348},
     252,
     {80, 340},
     {234, 494},
     277,
     {80, 152, 734, 252},
     {80, 60, 734, 152},
     {80, 112, 754, 252},
     {80, 40, 754, 112}},
};

TEST(DialogLayoutTest, WindowButtonsAndTextsAtEachScale) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.scale);
    const SIZE window = DialogWindowSize(row.scale, row.panel);
    EXPECT_EQ(window.cx, row.window.cx);
    EXPECT_EQ(window.cy, row.window.cy);

    const ButtonPlacement left =
        PlaceDialogButtons(row.scale, window, row.button, row.button,
                           ButtonAlignment::kLeft, ButtonStep::kBoth);
    EXPECT_EQ(left.first,
              (RECT{row.left_x[0], row.button_y, row.left_x[0] + row.button.cx,
                    row.button_y + row.button.cy}));
    EXPECT_EQ(left.second.left, row.left_x[1]);
    EXPECT_EQ(left.second.top, row.button_y);
    EXPECT_TRUE(left.first_visible && left.second_visible);

    const ButtonPlacement right =
        PlaceDialogButtons(row.scale, window, row.button, row.button,
                           ButtonAlignment::kRight, ButtonStep::kBoth);
    EXPECT_EQ(right.first.left, row.right_x[0]);
    EXPECT_EQ(right.second.left, row.right_x[1]);
    // Checks the right margin directly rather than through the table.
    EXPECT_EQ(right.second.right, window.cx - static_cast<int>(30 * row.scale));
    EXPECT_EQ(right.first.top, row.button_y);

    const ButtonPlacement centred =
        PlaceDialogButtons(row.scale, window, row.button, row.button,
                           ButtonAlignment::kLeft, ButtonStep::kCentreSecond);
    EXPECT_FALSE(centred.first_visible);
    EXPECT_TRUE(centred.second_visible);
    // Left alignment does not move the centred second button.
    EXPECT_EQ(centred.second,
              (RECT{row.centred_x, row.button_y, row.centred_x + row.button.cx,
                    row.button_y + row.button.cy}));

    const ButtonPlacement first_only =
        PlaceDialogButtons(row.scale, window, row.button, row.button,
                           ButtonAlignment::kLeft, ButtonStep::kFirstOnly);
    EXPECT_TRUE(first_only.first_visible);
    EXPECT_FALSE(first_only.second_visible);
    // Hiding the second button leaves the first where both-visible left alignment put it.
    EXPECT_EQ(first_only.first, left.first);

    // Set A with heights 20 and 30, set B with 30 and 40; at 1.5 set A gives a message from 114 to
    // 189 and a title from 45 to 114.
    const TextPlacement a = PlaceDialogTexts(row.scale, window, row.button.cy,
                                             kDialogMarginsA, 20, 30);
    EXPECT_EQ(a.message, row.a_message);
    EXPECT_EQ(a.title, row.a_title);
    const TextPlacement b = PlaceDialogTexts(row.scale, window, row.button.cy,
                                             kDialogMarginsB, 30, 40);
    EXPECT_EQ(b.message, row.b_message);
    EXPECT_EQ(b.title, row.b_title);
  }
}

// The unsupported-Windows notice takes its numbers in pixels: the same
// margins at every scale, and no room for a message.
TEST(DialogLayoutTest, LearnMoreUsesPixels) {
  // Same margins in pixels at both sizes: 615 - 13 = 602 wide, 279 - 52 = 227 high, title right
  // 602 - 30 = 572 and bottom 227 - 42 - 30 = 155.
  const struct {
    SIZE panel;
    int button_height;
    SIZE window;
    RECT title;
  } kCases[] = {
      {{410, 186}, 28, {397, 134}, {40, 30, 367, 76}},
      {{615, 279}, 42, {602, 227}, {40, 30, 572, 155}},
  };
  for (const auto& c : kCases) {
    const SIZE window = LearnMoreWindowSize(c.panel);
    EXPECT_EQ(window.cx, c.window.cx);
    EXPECT_EQ(window.cy, c.window.cy);
    const TextPlacement texts = PlaceLearnMoreTexts(window, c.button_height);
    EXPECT_EQ(texts.title, c.title);
    EXPECT_EQ(texts.message, (RECT{0, 0, 0, 0}));
  }
}

// A missing panel picture gives a dialog without area, never a negative
// size.
TEST(DialogLayoutTest, MissingPanelGivesNoArea) {
  // Without the clamp these would be 0 - 10 - 9 = -19 wide at 1.5 and 0 - 13 = -13 for the notice.
  for (const SIZE window :
       {DialogWindowSize(1.5, SIZE{0, 0}), LearnMoreWindowSize(SIZE{0, 0})}) {
    EXPECT_EQ(window.cx, 0);
    EXPECT_EQ(window.cy, 0);
  }
}

}  // namespace
}  // namespace lite
