/*
 * Paints a check box from a six-frame glyph strip, the picture behind it and alpha-blended wrapped
 * text, in one of two modes fixed at construction. With a visual style, the control keeps the
 * state and PaintCustom handles custom draw. Without one, the window is made owner-drawn, checked_
 * holds the state and PaintOwner handles WM_DRAWITEM. Both paths end in PaintState, which takes
 * its frame from FrameIndex.
 */
#include "lite_installer/ui/image_check_box.h"

#include <uxtheme.h>

#include <algorithm>
#include <string>

#include "base/scoped_gdi.h"
#include "lite_installer/ui/control_geometry.h"
#include "lite_installer/ui/drawing.h"

namespace lite {

namespace {
// The item-state bit for "under the mouse" (CDIS_HOT and ODS_HOTLIGHT).
constexpr UINT kHotState = 0x40;
}  // namespace

ImageCheckBox::ImageCheckBox(int strip_id, int strip_id_2x,
                             COLORREF text_colour, HFONT font, HWND window,
                             const ScaledImage& background, int background_x,
                             int background_y, bool checked, BYTE opacity,
                             bool focus_rect)
    : ImageCheckBox(ScaledImage::OfResource(strip_id, strip_id_2x), text_colour,
                    font, window, background, background_x, background_y,
                    checked, opacity, focus_rect) {}

ImageCheckBox::ImageCheckBox(const ScaledImage& strip, COLORREF text_colour,
                             HFONT font, HWND window,
                             const ScaledImage& background, int background_x,
                             int background_y, bool checked, BYTE opacity,
                             bool focus_rect)
    : focus_rect_(focus_rect),
      text_colour_(text_colour),
      opacity_(opacity),
      font_(font),
      window_(window),
      strip_(strip),
      background_(background),
      background_x_(background_x),
      background_y_(background_y),
      checked_(checked),
      owner_drawn_(!::IsAppThemed()),
      frame_width_(strip_.Width() / 6),
      frame_height_(strip_.Height()) {
  // The control is told the initial state in both modes; the owner-drawn mode then reads checked_
  // instead.
  if (checked) ::SendMessageW(window_, BM_SETCHECK, BST_CHECKED, 0);
  // Replacing the type bits with BS_OWNERDRAW makes the window send WM_DRAWITEM to its parent.
  if (owner_drawn_ && window_) {
    const LONG style = ::GetWindowLongW(window_, GWL_STYLE);
    ::SetWindowLongW(window_, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
  }
}

bool ImageCheckBox::IsChecked() const {
  if (owner_drawn_) return checked_;
  return ::SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void ImageCheckBox::Toggle() {
  if (owner_drawn_) checked_ = !checked_;
}

int ImageCheckBox::MeasureHeight(const RECT& rect) const {
  int text_height = 0;
  const std::wstring text = WindowText(window_);
  if (!text.empty()) {
    base::ScopedMemoryDc dc(::CreateCompatibleDC(nullptr));
    base::ScopedSelectObject font(dc.Get(), font_);
    RECT text_rect = rect;
    // The text wraps in the width left over after the glyph, its inset and the gap, e.g. 28 pixels
    // less for a 16-pixel glyph.
    text_rect.left += frame_width_ + kGlyphInset + kTextGap;
    text_height =
        ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()),
                    &text_rect, DT_CALCRECT | DT_WORDBREAK);
  }
  // Only the top inset is added, and empty text leaves the glyph height, e.g. 4 + 16 = 20.
  return kGlyphInset + std::max(frame_height_, text_height);
}

bool ImageCheckBox::PaintCustom(const NMCUSTOMDRAW& draw) {
  // Other stages, or a destroyed window, return false so the parent lets the default drawing run.
  if (draw.dwDrawStage != CDDS_PREERASE || !::IsWindow(window_)) return false;
  PaintState(draw.hdc, (draw.uItemState & CDIS_SELECTED) != 0,
             (draw.uItemState & kHotState) != 0);
  if ((draw.uItemState & CDIS_FOCUS) && focus_rect_) {
    ::DrawFocusRect(draw.hdc, &draw.rc);
  }
  return true;
}

void ImageCheckBox::PaintOwner(const DRAWITEMSTRUCT& item) {
  PaintState(item.hDC, (item.itemState & ODS_SELECTED) != 0,
             (item.itemState & kHotState) != 0);
}

int ImageCheckBox::FrameIndex(bool selected, bool hot) const {
  // Pressed wins over hot, and the checked frames follow the three unchecked ones, so checked and
  // hot is frame 4.
  const int index = selected ? 2 : hot ? 1 : 0;
  return IsChecked() ? index + 3 : index;
}

void ImageCheckBox::PaintState(HDC dc, bool selected, bool hot) {
  RECT client = {};
  ::GetClientRect(window_, &client);
  // The client rectangle starts at (0, 0), so its right and bottom are the width and height.
  const int width = client.right;
  const int height = client.bottom;
  const POINT origin = PositionInParent(window_);
  background_.Draw(dc, 0, 0, width, height, origin.x + background_x_,
                   origin.y + background_y_, width, height);
  strip_.Draw(dc, kGlyphInset, kGlyphInset, frame_width_, frame_height_,
              FrameIndex(selected, hot) * frame_width_, 0, frame_width_,
              frame_height_);
  const RECT text = {kGlyphInset + frame_width_ + kTextGap, kGlyphInset, width,
                     height};
  AlphaText(dc, text, WindowText(window_).c_str(), font_, text_colour_,
            opacity_, DT_LEFT | DT_TOP | DT_WORDBREAK);
}

}  // namespace lite
