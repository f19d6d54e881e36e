/*
 * Blends text over what a device context already shows, paints a window's text over its slice of a
 * background picture, and paints a rectangle through an off-screen bitmap. AlphaText and
 * PaintBuffered each work in a CompatibleBuffer sized to the target rectangle; DrawOverBackground
 * draws the picture slice, then hands the text to AlphaText.
 */
#include "lite_installer/ui/drawing.h"

#include <string>

#include "base/scoped_gdi.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

namespace {

// A memory context holding a bitmap compatible with `dc`, of `width` x
// `height`; both go when it goes.
class CompatibleBuffer {
 public:
  CompatibleBuffer(HDC dc, int width, int height)
      : context_(::CreateCompatibleDC(dc)),
        bitmap_(::CreateCompatibleBitmap(dc, width, height)),
        selected_(context_.Get(), bitmap_.Get()) {}

  bool IsValid() const {
    return context_.IsValid() && bitmap_.IsValid() && selected_.IsValid();
  }
  HDC dc() const { return context_.Get(); }

 private:
  base::ScopedMemoryDc context_;
  base::ScopedBitmap bitmap_;
  // Members are destroyed in reverse order, so the bitmap is deselected before it and the context
  // are deleted.
  base::ScopedSelectObject selected_;  // after the bitmap it selects
};

}  // namespace

void AlphaText(HDC dc, const RECT& rect, const wchar_t* text, HFONT font,
               COLORREF colour, BYTE opacity, UINT format) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // Nothing is drawn for an empty or inverted rectangle or a null text.
  if (width <= 0 || height <= 0 || !text) return;
  CompatibleBuffer buffer(dc, width, height);
  if (!buffer.IsValid()) return;
  ::BitBlt(buffer.dc(), 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
  {
    base::ScopedSelectObject selected_font(buffer.dc(), font);
    ::SetBkMode(buffer.dc(), TRANSPARENT);
    ::SetTextColor(buffer.dc(), colour);
    RECT text_rect = {0, 0, width, height};
    ::DrawTextW(buffer.dc(), text, -1, &text_rect, format | DT_WORDBREAK);
  }
  // Constant alpha with no per-pixel alpha: every pixel of the copy is mixed at opacity over the
  // destination, so pixels the text missed mix with themselves and stay as they were.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, opacity, 0};
  ::AlphaBlend(dc, rect.left, rect.top, width, height, buffer.dc(), 0, 0, width,
               height, blend);
}

void DrawOverBackground(HDC dc, const RECT& item_rect, HWND item, HFONT font,
                        COLORREF colour, BYTE opacity,
                        const ScaledImage& background, UINT format) {
  const int width = item_rect.right - item_rect.left;
  const int height = item_rect.bottom - item_rect.top;
  if (!background.IsEmpty()) {
    POINT origin = {0, 0};
    ::MapWindowPoints(item, ::GetParent(item), &origin, 1);
    background.Draw(dc, item_rect.left, item_rect.top, width, height, origin.x,
                    origin.y, width, height);
  }
  std::wstring text(::GetWindowTextLengthW(item) + 1, L'\0');
  text.resize(
      ::GetWindowTextW(item, text.data(), static_cast<int>(text.size())));
  AlphaText(dc, item_rect, text.c_str(), font, colour, opacity, format);
}

void PaintBuffered(HDC dc, const RECT& rect,
                   const std::function<void(HDC buffer)>& painter) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  CompatibleBuffer buffer(dc, width, height);
  if (!buffer.IsValid()) return;
  POINT previous_origin;
  ::SetViewportOrgEx(buffer.dc(), -rect.left, -rect.top, &previous_origin);
  painter(buffer.dc());
  ::SetViewportOrgEx(buffer.dc(), previous_origin.x, previous_origin.y,
                     nullptr);
  ::BitBlt(dc, rect.left, rect.top, width, height, buffer.dc(), 0, 0, SRCCOPY);
}

}  // namespace lite
