// A picture for a layered window: a 32-bit top-down DIB section of
// premultiplied BGRA pixels, fully transparent when made, selected into a
// memory context that drawing calls can use; UpdateLayeredWindow shows it
// with per-pixel alpha.
#ifndef LITE_INSTALLER_UI_LAYERED_CANVAS_H_
#define LITE_INSTALLER_UI_LAYERED_CANVAS_H_

#include <windows.h>

#include <cstdint>

#include "base/scoped_gdi.h"

namespace lite {

class LayeredCanvas {
 public:
  // A canvas of `width` x `height`; IsValid() is false when it could not
  // be made (or has no pixels).
  LayeredCanvas(int width, int height);
  LayeredCanvas(const LayeredCanvas&) = delete;
  LayeredCanvas& operator=(const LayeredCanvas&) = delete;

  bool IsValid() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc() const { return context_.Get(); }

  // The pixel at (x, y) as 0xAARRGGBB (premultiplied); 0 outside.
  uint32_t Pixel(int x, int y) const;
  // Makes `rect` (clipped to the canvas) fully transparent.
  void Clear(const RECT& rect);

  // Shows the canvas as `window`'s picture at `position` (screen
  // coordinates; null keeps the window where it is), opaque where the
  // pixels are. Returns UpdateLayeredWindow's answer.
  bool Show(HWND window, const POINT* position) const;

 private:
  int width_ = 0;
  int height_ = 0;
  uint32_t* pixels_ = nullptr;  // owned by bitmap_
  base::ScopedMemoryDc context_;
  base::ScopedBitmap bitmap_;
  base::ScopedSelectObject selected_;  // after the bitmap it selects
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_LAYERED_CANVAS_H_
