// Helpers of the image tests: GDI+ for the test program and images decoded
// from the test program's own resources (the canvas is the controls
// tests', test/ui_paint/test_canvas.h).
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

#include "base/scoped_com.h"
#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/scaled_image.h"
#include "test/ui_paint/test_canvas.h"

namespace lite {

// Starts GDI+ once for the whole test program (it runs until the end).
inline void EnsureGdiplus() {
  static const test::GdiplusSession* session = new test::GdiplusSession;
  ASSERT_TRUE(session->ok());
}

// What the image tests draw on.
inline constexpr COLORREF kCanvasWhite = RGB(255, 255, 255);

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
