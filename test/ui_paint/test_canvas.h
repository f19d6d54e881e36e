// Drawing fixtures for the control tests: bitmaps made of solid blocks of
// colour and a memory canvas whose pixels can be read back.
#ifndef TEST_UI_PAINT_TEST_CANVAS_H_
#define TEST_UI_PAINT_TEST_CANVAS_H_

#include <windows.h>

#include <cstdint>
#include <vector>

#include "base/scoped_gdi.h"

namespace lite::test {

// GDI+ for the life of the object.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return token_ != 0; }

 private:
  ULONG_PTR token_ = 0;
};

// A 24-bit bitmap `height` pixels high of blocks side by side: block i is
// widths[i] pixels wide and filled with colours[i].
base::ScopedBitmap BlockBitmap(const std::vector<int>& widths,
                               const std::vector<COLORREF>& colours,
                               int height);

// A top-down 32-bit bitmap selected into a memory context, filled with
// `fill`.
class TestCanvas {
 public:
  TestCanvas(int width, int height, COLORREF fill);
  HDC dc() const { return dc_.Get(); }
  HBITMAP bitmap() const { return bitmap_.Get(); }
  COLORREF At(int x, int y) const;
  // Writes the canvas as a PNG file (the folder is made when missing).
  bool SavePng(const wchar_t* folder, const wchar_t* name) const;

 private:
  int width_;
  int height_;
  // Declared before the context, which goes first with the bitmap still
  // selected; the bitmap is free to go after it.
  base::ScopedBitmap bitmap_;
  base::ScopedMemoryDc dc_;
  uint32_t* pixels_ = nullptr;
};

}  // namespace lite::test

#endif  // TEST_UI_PAINT_TEST_CANVAS_H_
