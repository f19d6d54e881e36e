/*
 * Turns 96-dpi layout units into pixels by multiplying and truncating toward zero, and builds GDI
 * fonts at the scaled character height; the unsuffixed forms read ScaleFactor, while the By and At
 * forms take the scale from the caller.
 */
#include "lite_installer/ui/ui_metrics.h"

#include "lite_installer/ui_language.h"

namespace lite {

int ScaleBy(int value, double scale) {
  // The conversion to int truncates toward zero.
  return static_cast<int>(value * scale);
}

RECT ScaleBy(const RECT& rect, double scale) {
  return {ScaleBy(rect.left, scale), ScaleBy(rect.top, scale),
          ScaleBy(rect.right, scale), ScaleBy(rect.bottom, scale)};
}

int Scale(int value) { return ScaleBy(value, ScaleFactor()); }

RECT Scale(const RECT& rect) { return ScaleBy(rect, ScaleFactor()); }

base::ScopedFont CreateFontAt(const wchar_t* face, int size, bool underline,
                              double scale) {
  // The negative height requests character height rather than cell height; for example, size 12 at
  // 1.25 gives -15.
  return base::ScopedFont(::CreateFontW(
      -ScaleBy(size, scale), 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : 0,
      FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face));
}

base::ScopedFont CreateFont(const wchar_t* face, int size, bool underline) {
  return CreateFontAt(face, size, underline, ScaleFactor());
}

}  // namespace lite
