/*
 * Turns the panel picture's size and the display scale into the dialog window's size, the two
 * buttons' rectangles and the title and message rectangles. Every 96-dpi number goes through Px,
 * which truncates, so 7 at scale 1.25 gives 8.
 */
#include "lite_installer/ui/dialog_layout.h"

#include <algorithm>

namespace lite {

namespace {

// trunc(value * scale): how every layout number becomes pixels.
int Px(double scale, int value) { return static_cast<int>(value * scale); }

}  // namespace

// At scale 1 a 410 x 186 panel gives 410 - 7 - 6 = 397 by 186 - 4 - 8 = 174.
SIZE DialogWindowSize(double scale, SIZE panel) {
  const DialogMargins& m = kPanelShadowMargins;
  // Without a panel picture the dialog has no area at all.
  return {std::max(0L, panel.cx - Px(scale, m.left) - Px(scale, m.right)),
          std::max(0L, panel.cy - Px(scale, m.top) - Px(scale, m.bottom))};
}

SIZE LearnMoreWindowSize(SIZE panel) {
  return {std::max(0L, panel.cx - 13), std::max(0L, panel.cy - 52)};
}

ButtonPlacement PlaceDialogButtons(double scale, SIZE client, SIZE first,
                                   SIZE second, ButtonAlignment alignment,
                                   ButtonStep step) {
  const int gap = Px(scale, 10);
  // Buttons sit 20 (scaled) above the bottom; right alignment ends the second 30 from the right
  // edge. At scale 1, client 397 x 174 and 120 x 28 buttons: y 126, left x 40 and 170, right x 117
  // and 247, centred second at 138.
  const int y = client.cy - Px(scale, 20) - first.cy;
  const int first_x =
      alignment == ButtonAlignment::kLeft
          ? Px(scale, 40)
          : client.cx - Px(scale, 30) - second.cx - gap - first.cx;
  int second_x = first_x + first.cx + gap;
  if (step == ButtonStep::kCentreSecond) second_x = (client.cx - second.cx) / 2;
  ButtonPlacement placement;
  placement.first = {first_x, y, first_x + first.cx, y + first.cy};
  placement.second = {second_x, y, second_x + second.cx, y + second.cy};
  placement.first_visible = step != ButtonStep::kCentreSecond;
  placement.second_visible = step != ButtonStep::kFirstOnly;
  return placement;
}

TextPlacement PlaceDialogTexts(double scale, SIZE client,
                               int first_button_height,
                               const DialogMargins& margins, int title_height,
                               int message_height) {
  TextPlacement placement;
  RECT& message = placement.message;
  message.left = Px(scale, margins.left);
  message.right = client.cx - Px(scale, margins.right);
  // The button height arrives in pixels and is not scaled.
  message.bottom = client.cy - Px(scale, margins.bottom) - first_button_height;
  message.top =
      message.bottom - Px(scale, title_height) - Px(scale, message_height);
  placement.title = {message.left, Px(scale, margins.top), message.right,
                     message.top};
  return placement;
}

TextPlacement PlaceLearnMoreTexts(SIZE client, int first_button_height) {
  TextPlacement placement;
  placement.title = {40, 30, client.cx - 30,
                     client.cy - first_button_height - 30};
  placement.message = {0, 0, 0, 0};
  return placement;
}

}  // namespace lite
