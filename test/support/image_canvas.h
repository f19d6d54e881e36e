// Helpers of the image tests: GDI+ for the test program, a white memory
// canvas whose pixels are read back, and images decoded from the test
// program's own resources.
#ifndef TEST_SUPPORT_IMAGE_CANVAS_H_
#define TEST_SUPPORT_IMAGE_CANVAS_H_

#include <windows.h>

#include <objbase.h>
#include <shlwapi.h>
// GDI+ headers expect min/max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <optional>

#include "base/scoped_com.h"
#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

// Starts GDI+ once for the whole test program (it runs until the end).
inline void EnsureGdiplus() {
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  ASSERT_TRUE(started);
}

// A 32-bit memory canvas filled with `background`.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
      : dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits,
                                     nullptr, 0));
    selected_.emplace(dc_.Get(), bitmap_.Get());
    RECT all = {0, 0, width, height};
    base::ScopedBrush brush(::CreateSolidBrush(background));
    ::FillRect(dc_.Get(), &all, brush.Get());
  }
  HDC dc() const { return dc_.Get(); }
  HBITMAP bitmap() const { return bitmap_.Get(); }
  COLORREF At(int x, int y) const { return ::GetPixel(dc_.Get(), x, y); }

 private:
  base::ScopedMemoryDc dc_;
  base::ScopedBitmap bitmap_;
  std::optional<base::ScopedSelectObject> selected_;
};

// Resource `id` (RCDATA) of the test program decoded at `scale`.
inline ScaledImage ResourceImage(int id, double scale) {
  ScaledImage image;
  HRSRC resource = ::FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
  EXPECT_NE(resource, nullptr);
  if (!resource) return image;
  const auto* bytes = static_cast<const BYTE*>(
      ::LockResource(::LoadResource(nullptr, resource)));
  base::ScopedComPtr<IStream> stream(
      ::SHCreateMemStream(bytes, ::SizeofResource(nullptr, resource)));
  EXPECT_TRUE(image.FromStream(stream.Get(), scale));
  return image;
}

}  // namespace lite

#endif  // TEST_SUPPORT_IMAGE_CANVAS_H_
