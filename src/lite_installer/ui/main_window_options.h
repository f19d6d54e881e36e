// What the distribution parameters and the brand decide about the main
// window: which option boxes it offers, the choices made for the user, the
// cancel button of the progress screen and the auto-start mode.
//
// A flag parameter counts as given only when its value is "1" (on) or "2"
// (off); given, the window does not offer its box and uses its value.
#ifndef LITE_INSTALLER_UI_MAIN_WINDOW_OPTIONS_H_
#define LITE_INSTALLER_UI_MAIN_WINDOW_OPTIONS_H_

namespace lite {

class BrandInfo;
class DistribParams;

struct MainWindowOptions {
  // "def": make the browser the default.
  bool default_given = false;
  bool default_value = false;
  // "stat", or "statpromo" when "stat" is not given: send statistics.
  bool statistics_given = false;
  bool statistics_value = false;
  // "vessashortcut": the voice assistant's taskbar shortcut.
  bool vessa_given = false;
  bool vessa_value = false;
  // The brand asks whether to create that shortcut.
  bool vessa_prompt = false;
  // "disal" = "1": the assistant box reads the other text, and a shortcut
  // not wanted disables the assistant.
  bool disable_vessa_logic = false;
  // "cancel" = "1": the progress screen keeps its cancel button.
  bool cancel_button = false;
  // "first" = "1" with "def" and "stat" (or "statpromo") given: the
  // installation starts without the welcome screen.
  bool auto_start = false;

  // Bit 0: "def" not given; bit 1: neither "stat" nor "statpromo" given;
  // bit 2: "vessashortcut" not given and the brand prompts for it.
  int LayoutVariant() const;
};

// `brand` may be null (no brand prompt).
MainWindowOptions ReadMainWindowOptions(const DistribParams& params,
                                        const BrandInfo* brand);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_MAIN_WINDOW_OPTIONS_H_
