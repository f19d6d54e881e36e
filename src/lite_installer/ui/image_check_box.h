// A check box painted from a glyph strip of six frames (unchecked normal,
// hot, pressed; checked normal, hot, pressed) with semi-transparent text,
// over the picture behind it.
//
// With a visual style the standard check box keeps its state and the parent
// forwards NM_CUSTOMDRAW to PaintCustom. Without one, custom draw is not
// sent: the box becomes owner-drawn, keeps the state itself (the parent
// calls Toggle on a click) and the parent forwards WM_DRAWITEM to PaintOwner.
#ifndef LITE_INSTALLER_UI_IMAGE_CHECK_BOX_H_
#define LITE_INSTALLER_UI_IMAGE_CHECK_BOX_H_

#include <windows.h>

#include <commctrl.h>

#include "lite_installer/ui/scaled_image.h"

namespace lite {

class ImageCheckBox {
 public:
  // Pixels between the control's edge and the glyph (not scaled).
  static constexpr int kGlyphInset = 4;
  // Pixels between the glyph and the text.
  static constexpr int kTextGap = 8;

  ImageCheckBox(int strip_id, int strip_id_2x, COLORREF text_colour, HFONT font,
                HWND window, const ScaledImage& background, int background_x,
                int background_y, bool checked, BYTE opacity, bool focus_rect);
  // The same with a strip already loaded.
  ImageCheckBox(const ScaledImage& strip, COLORREF text_colour, HFONT font,
                HWND window, const ScaledImage& background, int background_x,
                int background_y, bool checked, BYTE opacity, bool focus_rect);
  ImageCheckBox(const ImageCheckBox&) = delete;
  ImageCheckBox& operator=(const ImageCheckBox&) = delete;

  bool IsChecked() const;
  // Flips the state the box keeps when owner-drawn; does nothing otherwise
  // (the standard control flips its own).
  void Toggle();

  // The height the box needs for its text wrapped inside `rect`'s width.
  int MeasureHeight(const RECT& rect) const;

  // Paints at CDDS_PREERASE; whether it painted (the parent then answers
  // CDRF_SKIPDEFAULT).
  bool PaintCustom(const NMCUSTOMDRAW& draw);
  void PaintOwner(const DRAWITEMSTRUCT& item);

  bool owner_drawn() const { return owner_drawn_; }
  HWND window() const { return window_; }
  SIZE FrameSize() const { return {frame_width_, frame_height_}; }

 private:
  int FrameIndex(bool selected, bool hot) const;
  void PaintState(HDC dc, bool selected, bool hot);

  bool focus_rect_;
  COLORREF text_colour_;
  BYTE opacity_;
  HFONT font_;
  HWND window_;
  ScaledImage strip_;
  ScaledImage background_;
  int background_x_;
  int background_y_;
  bool checked_;
  bool owner_drawn_;
  int frame_width_;
  int frame_height_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_IMAGE_CHECK_BOX_H_
