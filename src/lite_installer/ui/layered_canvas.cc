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

LayeredCanvas::LayeredCanvas(int width, int height)
    : width_(width),
      height_(height),
      context_(::CreateCompatibleDC(nullptr)),
      bitmap_(CreateCanvasBitmap(width, height, &pixels_)),
      selected_(context_.Get(), bitmap_.Get()) {
  if (!context_.IsValid() || !bitmap_.IsValid() || !selected_.IsValid()) {
    pixels_ = nullptr;
  }
}

uint32_t LayeredCanvas::Pixel(int x, int y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  ::GdiFlush();  // drawing calls may still be batched
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void LayeredCanvas::Clear(const RECT& rect) {
  if (!pixels_) return;
  const int left = std::max<int>(rect.left, 0);
  const int top = std::max<int>(rect.top, 0);
  const int right = std::min<int>(rect.right, width_);
  const int bottom = std::min<int>(rect.bottom, height_);
  if (left >= right) return;
  ::GdiFlush();
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = pixels_ + static_cast<size_t>(y) * width_;
    std::fill(row + left, row + right, 0u);
  }
}

void LayeredCanvas::Stretch(const LayeredCanvas& source, const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (!pixels_ || !source.pixels_ || width <= 0 || height <= 0) return;
  ::GdiFlush();
  const int source_width = source.width_;
  const int source_height = source.height_;
  // Where the centre of destination pixel `d` of `size` falls in a source
  // of `source_size`: the two pixels around it and the second's weight.
  struct Sample {
    int first, second;
    double weight;
  };
  auto sample = [](int d, int size, int source_size) {
    double at = (d + 0.5) * source_size / size - 0.5;
    at = std::clamp(at, 0.0, static_cast<double>(source_size - 1));
    const int first = static_cast<int>(at);
    return Sample{first, std::min(first + 1, source_size - 1), at - first};
  };
  for (int y = std::max<int>(rect.top, 0);
       y < std::min<int>(rect.bottom, height_); ++y) {
    const Sample sy = sample(y - rect.top, height, source_height);
    const uint32_t* row0 = source.pixels_ + sy.first * source_width;
    const uint32_t* row1 = source.pixels_ + sy.second * source_width;
    for (int x = std::max<int>(rect.left, 0);
         x < std::min<int>(rect.right, width_); ++x) {
      const Sample sx = sample(x - rect.left, width, source_width);
      const uint32_t corners[4] = {row0[sx.first], row0[sx.second],
                                   row1[sx.first], row1[sx.second]};
      const double weights[4] = {
          (1 - sx.weight) * (1 - sy.weight), sx.weight * (1 - sy.weight),
          (1 - sx.weight) * sy.weight, sx.weight * sy.weight};
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        double channel = 0;
        for (int i = 0; i < 4; ++i) {
          channel += ((corners[i] >> shift) & 0xFF) * weights[i];
        }
        pixel |= static_cast<uint32_t>(channel + 0.5) << shift;
      }
      pixels_[static_cast<size_t>(y) * width_ + x] = pixel;
    }
  }
}

bool LayeredCanvas::Show(HWND window, const POINT* position) const {
  if (!pixels_) return false;
  SIZE size = {width_, height_};
  POINT source = {0, 0};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  POINT where = position ? *position : POINT{};
  return ::UpdateLayeredWindow(window, nullptr, position ? &where : nullptr,
                               &size, context_.Get(), &source, 0, &blend,
                               ULW_ALPHA) != FALSE;
}

}  // namespace lite
