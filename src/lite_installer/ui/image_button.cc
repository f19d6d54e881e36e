/*
 * Paints a standard button from a three-frame image strip during custom draw. Paint is called by
 * the parent for each NM_CUSTOMDRAW. At the pre-erase stage it draws the part of the parent's
 * picture under the button, then the frame for the item state, then the label and, with keyboard
 * cues, the focus rectangle, and then stops the button's own painting.
 */
#include "lite_installer/ui/image_button.h"

#include <string>

#include "lite_installer/ui/control_geometry.h"

namespace lite {

ImageButton::ImageButton(int strip_id, int strip_id_2x, COLORREF label_colour,
                         HFONT font, HWND window, const ScaledImage& background,
                         int background_x, int background_y)
    : ImageButton(ScaledImage::OfResource(strip_id, strip_id_2x), label_colour,
                  font, window, background, background_x, background_y) {}

ImageButton::ImageButton(const ScaledImage& strip, COLORREF label_colour,
                         HFONT font, HWND window, const ScaledImage& background,
                         int background_x, int background_y)
    : window_(window),
      label_colour_(label_colour),
      font_(font),
      background_(background),
      background_x_(background_x),
      background_y_(background_y),
      accessible_(window),
      strip_(strip) {}

ImageButton::~ImageButton() = default;

SIZE ImageButton::FrameSize() const {
  // The three frames sit side by side, so a 36 by 12 strip gives 12 by 12 frames.
  return {strip_.Width() / 3, strip_.Height()};
}

LRESULT ImageButton::Paint(const NMCUSTOMDRAW& draw, int focus_inset) {
  if (draw.dwDrawStage != CDDS_PREERASE) return CDRF_DODEFAULT;
  HDC dc = draw.hdc;
  DrawBackground(dc, draw.rc);
  // Pressed wins over hot, so a pressed button under the mouse shows frame 2.
  const int index = (draw.uItemState & CDIS_SELECTED) ? 2
                    : (draw.uItemState & CDIS_HOT)    ? 1
                                                      : 0;
  DrawFrame(dc, index);
  const std::wstring label = WindowText(window_);
  if (!label.empty()) {
    RECT rect = draw.rc;
    // The DC's background mode, text colour and font are set for the label and put back after it.
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = ::SetTextColor(dc, label_colour_);
    const HGDIOBJ font = font_ ? ::SelectObject(dc, font_) : nullptr;
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &rect,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (font) ::SelectObject(dc, font);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, mode);
  }
  if ((draw.uItemState & CDIS_FOCUS) && keyboard_cues_) {
    RECT focus = draw.rc;
    ::InflateRect(&focus, -focus_inset, -focus_inset);
    ::DrawFocusRect(dc, &focus);
  }
  // The button's own painting would cover ours.
  return CDRF_SKIPDEFAULT;
}

void ImageButton::DrawBackground(HDC dc, const RECT& rect) {
  // The source is the button's place in the parent plus the offset, so a button at (20, 10) with
  // offset (5, 0) copies the picture from (25, 10).
  const POINT origin = PositionInParent(window_);
  background_.Draw(dc, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, origin.x + background_x_,
                   origin.y + background_y_, rect.right - rect.left,
                   rect.bottom - rect.top);
}

void ImageButton::DrawFrame(HDC dc, int index) {
  const SIZE frame = FrameSize();
  // Frame `index` starts that many frame widths into the strip, e.g. at 24 for pressed with
  // 12-pixel frames, and is drawn at the top left of the DC.
  strip_.Draw(dc, 0, 0, frame.cx, frame.cy, index * frame.cx, 0, frame.cx,
              frame.cy);
}

}  // namespace lite
