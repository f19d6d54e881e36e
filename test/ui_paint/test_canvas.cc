/*
 * Provides GDI+ start-up tied to an object's lifetime, bitmaps built from side-by-side blocks of
 * solid colour, and a memory canvas whose pixels can be read directly. The canvas constructor
 * creates a DIB section, selects it into a memory context and fills it. At flushes pending GDI
 * drawing before reading the DIB memory.
 */
#include "test/ui_paint/test_canvas.h"

#include <objidl.h>
// GDI+ wants min and max, which NOMINMAX takes away.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace lite::test {

GdiplusSession::GdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  // On failure the token is zeroed, so ok() reports false and the destructor skips shutdown.
  if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
    token_ = 0;
  }
}

GdiplusSession::~GdiplusSession() {
  if (token_) Gdiplus::GdiplusShutdown(token_);
}

base::ScopedBitmap BlockBitmap(const std::vector<int>& widths,
                               const std::vector<COLORREF>& colours,
                               int height) {
  int width = 0;
  for (int w : widths) width += w;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row 0 is the top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  base::ScopedBitmap bitmap(
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap.IsValid()) return bitmap;
  // DIB rows are padded to whole 4-byte units: width 5 needs 15 bytes and gets a stride of 16.
  const int stride = (width * 3 + 3) & ~3;
  auto* rows = static_cast<uint8_t*>(bits);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    // colours needs at least as many entries as widths.
    for (size_t block = 0; block < widths.size(); ++block) {
      for (int i = 0; i < widths[block]; ++i, ++x) {
        uint8_t* pixel = rows + y * stride + x * 3;
        // 24-bit DIB pixels are stored as blue, green, red.
        pixel[0] = GetBValue(colours[block]);
        pixel[1] = GetGValue(colours[block]);
        pixel[2] = GetRValue(colours[block]);
      }
    }
  }
  ::GdiFlush();
  return bitmap;
}

TestCanvas::TestCanvas(int width, int height, COLORREF fill)
    : width_(width), dc_(::CreateCompatibleDC(nullptr)) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.Reset(
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // pixels_ points into memory owned by bitmap_ and is valid only while bitmap_ lives.
  pixels_ = static_cast<uint32_t*>(bits);
  ::SelectObject(dc_.Get(), bitmap_.Get());
  base::ScopedBrush brush(::CreateSolidBrush(fill));
  RECT all = {0, 0, width, height};
  ::FillRect(dc_.Get(), &all, brush.Get());
}

COLORREF TestCanvas::At(int x, int y) const {
  ::GdiFlush();
  // 32-bit rows need no padding, so y * width_ + x indexes the pixel; each pixel is 0x00RRGGBB.
  const uint32_t pixel = pixels_[y * width_ + x];
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // namespace lite::test
