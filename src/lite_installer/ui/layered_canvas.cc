/*
 * Owns a memory device context with a 32-bit top-down DIB section selected into it, so callers can
 * draw with GDI through the context and also read or write pixels directly. Pixel and Clear flush
 * pending GDI work before they touch the memory. Show hands the context to UpdateLayeredWindow.
 */
#include "lite_installer/ui/layered_canvas.h"

#include <algorithm>

namespace lite {

namespace {

HBITMAP CreateCanvasBitmap(int width, int height, uint32_t** pixels) {
  *pixels = nullptr;
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, so pixel (x, y) sits at index y*width + x.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A DIB section starts out zero: every pixel fully transparent.
  HBITMAP bitmap =
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) *pixels = static_cast<uint32_t*>(bits);
  return bitmap;
}

}  // namespace

// pixels_ is declared before bitmap_, so its nullptr default is set first and the pointer that
// CreateCanvasBitmap writes survives. selected_ is destroyed first, which deselects the bitmap
// before the bitmap is deleted.
LayeredCanvas::LayeredCanvas(int width, int height)
    : width_(width),
      height_(height),
      context_(::CreateCompatibleDC(nullptr)),
      bitmap_(CreateCanvasBitmap(width, height, &pixels_)),
      selected_(context_.Get(), bitmap_.Get()) {
  // If any step failed, pixels_ stays null and Pixel, Clear and Show return early.
  if (!context_.IsValid() || !bitmap_.IsValid() || !selected_.IsValid()) {
    pixels_ = nullptr;
  }
}

uint32_t LayeredCanvas::Pixel(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  ::GdiFlush();  // drawing calls may still be batched
  // For a width of 10, the point (3, 2) reads index 23.
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void LayeredCanvas::Clear(const RECT& rect) {
  if (!pixels_) return;
  const int left = std::max<int>(rect.left, 0);
  const int top = std::max<int>(rect.top, 0);
  const int right = std::min<int>(rect.right, width_);
  const int bottom = std::min<int>(rect.bottom, height_);
  // A rectangle that is empty or lies off the canvas stops here or runs no rows.
  if (left >= right) return;
  ::GdiFlush();
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = pixels_ + static_cast<size_t>(y) * width_;
    std::fill(row + left, row + right, 0u);
  }
}

bool LayeredCanvas::Show(HWND window, const POINT* position) const {
  if (!pixels_) return false;
  SIZE size = {width_, height_};
  POINT source = {0, 0};
  // AC_SRC_ALPHA uses each pixel's own alpha, and the constant alpha of 255 adds no further
  // fading.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT where = position ? *position : POINT{};
  return ::UpdateLayeredWindow(window, nullptr, position ? &where : nullptr,
                               &size, context_.Get(), &source, 0, &blend,
                               ULW_ALPHA) != FALSE;
}

}  // namespace lite
