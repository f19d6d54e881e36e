// Drawing primitives of the custom-drawn interface: text blended over what
// a device context already shows, an item's text over the part of a
// background picture under it, and painting through an off-screen bitmap.
#ifndef LITE_INSTALLER_UI_DRAWING_H_
#define LITE_INSTALLER_UI_DRAWING_H_

#include <windows.h>

#include <functional>

namespace lite {

class ScaledImage;

// Draws `text` (DrawTextW with `format` | DT_WORDBREAK) in `rect` of `dc`,
// in `font` and `colour`, at `opacity` (0 transparent .. 255 opaque) over
// the pixels `dc` shows there: text pixels become opacity / 255 of the
// colour over the background, the others stay as they were.
void AlphaText(HDC dc, const RECT& rect, const wchar_t* text, HFONT font,
               COLORREF colour, BYTE opacity, UINT format);

// Draws the part of `background` under `item` (the item's position in its
// parent's client area, the size of `item_rect`) into `item_rect`, then
// the item's window text with AlphaText. An empty background draws
// nothing.
void DrawOverBackground(HDC dc, const RECT& item_rect, HWND item, HFONT font,
                        COLORREF colour, BYTE opacity,
                        const ScaledImage& background, UINT format);

// Paints `rect` of `dc` through an off-screen bitmap of its size: `painter`
// draws into a memory context in `dc`'s coordinates (its origin is moved so
// that `rect` maps onto the bitmap), then the bitmap is copied to `rect`.
void PaintBuffered(HDC dc, const RECT& rect,
                   const std::function<void(HDC buffer)>& painter);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_DRAWING_H_
