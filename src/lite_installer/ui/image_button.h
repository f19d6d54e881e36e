// A push button painted from an image strip of three frames (normal, hot,
// pressed) over the picture behind it, with its label on top.
//
// The button stays a standard "Button" window; its parent forwards the
// NM_CUSTOMDRAW notifications it gets for it to Paint.
#ifndef LITE_INSTALLER_UI_IMAGE_BUTTON_H_
#define LITE_INSTALLER_UI_IMAGE_BUTTON_H_

#include <windows.h>

#include <commctrl.h>

#include "lite_installer/ui/accessible_proxy.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

class ImageButton {
 public:
  // The strip comes from resources `strip_id` / `strip_id_2x` for the
  // display scale. `background` is the picture the button sits on; the
  // part under the button (its place in the parent plus the offset) is
  // drawn first.
  ImageButton(int strip_id, int strip_id_2x, COLORREF label_colour, HFONT font,
              HWND window, const ScaledImage& background, int background_x,
              int background_y);
  // The same with a strip already loaded.
  ImageButton(const ScaledImage& strip, COLORREF label_colour, HFONT font,
              HWND window, const ScaledImage& background, int background_x,
              int background_y);
  virtual ~ImageButton();
  ImageButton(const ImageButton&) = delete;
  ImageButton& operator=(const ImageButton&) = delete;

  // One frame of the strip, in display pixels.
  SIZE FrameSize() const;

  // Paints for one custom-draw notification; only CDDS_PREERASE draws. The
  // result is the notification's answer.
  LRESULT Paint(const NMCUSTOMDRAW& draw, int focus_inset);

  // Whether the focus rectangle is shown (the keyboard was used).
  void SetKeyboardCues(bool shown) { keyboard_cues_ = shown; }
  bool keyboard_cues() const { return keyboard_cues_; }

  HWND window() const { return window_; }
  AccessibleProxy& accessible() { return accessible_; }

 protected:
  virtual void DrawBackground(HDC dc, const RECT& rect);
  // `index` 0 normal, 1 hot, 2 pressed.
  virtual void DrawFrame(HDC dc, int index);

 private:
  HWND window_;
  COLORREF label_colour_;
  HFONT font_;
  bool keyboard_cues_ = false;
  ScaledImage background_;
  int background_x_;
  int background_y_;
  AccessibleProxy accessible_;
  ScaledImage strip_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_IMAGE_BUTTON_H_
