// Where the message dialogs put their window, buttons and texts: pure
// arithmetic over the display scale, the panel picture's size and the
// buttons' frame size, all of them in display pixels.
#ifndef LITE_INSTALLER_UI_DIALOG_LAYOUT_H_
#define LITE_INSTALLER_UI_DIALOG_LAYOUT_H_

#include <windows.h>

namespace lite {

// Text margins inside a dialog, in 96-dpi units.
struct DialogMargins {
  int left;
  int top;
  int right;
  int bottom;
};
// Set A: dialogs whose title sits over a short message.
inline constexpr DialogMargins kDialogMarginsA = {40, 30, 30, 20};
// Set B: the error dialogs, whose message is taller.
inline constexpr DialogMargins kDialogMarginsB = {40, 20, 20, 20};

// Where the panel picture's soft shadow lies outside the panel itself, in
// 96-dpi units; the dialog window covers only the panel.
inline constexpr DialogMargins kPanelShadowMargins = {7, 4, 6, 8};

enum class ButtonAlignment { kLeft = 0, kRight = 1 };

// What happens to the buttons after both were placed.
enum class ButtonStep {
  kBoth,          // both stay where they are
  kCentreSecond,  // the first is hidden, the second moves to the centre
  kFirstOnly,     // the second is hidden
};

// The dialog window: the panel without its shadow margins (scaled).
SIZE DialogWindowSize(double scale, SIZE panel);
// The window of the unsupported-Windows notice, which takes its margins in
// pixels (13 across, 52 down) whatever the scale.
SIZE LearnMoreWindowSize(SIZE panel);

struct ButtonPlacement {
  RECT first;
  RECT second;
  bool first_visible;
  bool second_visible;
};
// `client` is the dialog's client size; `first` and `second` the buttons'
// frame sizes.
ButtonPlacement PlaceDialogButtons(double scale, SIZE client, SIZE first,
                                   SIZE second, ButtonAlignment alignment,
                                   ButtonStep step);

struct TextPlacement {
  RECT title;
  RECT message;
};
// The message sits right above the buttons, `title_height` + `message_height`
// (96-dpi units) high; the title fills the room from the top margin down to
// the message.
TextPlacement PlaceDialogTexts(double scale, SIZE client,
                               int first_button_height,
                               const DialogMargins& margins, int title_height,
                               int message_height);
// The unsupported-Windows notice: a title only, placed in pixels.
TextPlacement PlaceLearnMoreTexts(SIZE client, int first_button_height);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_DIALOG_LAYOUT_H_
