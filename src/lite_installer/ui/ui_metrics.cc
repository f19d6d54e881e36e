#include "lite_installer/ui/ui_metrics.h"

#include <cmath>
#include <limits>

#include "lite_installer/ui_language.h"

namespace lite {

int ScaleBy(int value, double scale) {
  const double scaled = std::trunc(value * scale);
  // A scale from the command line may be absurd (1e30): the result stays
  // an int instead of overflowing the conversion.
  if (std::isnan(scaled)) return 0;
  if (scaled >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (scaled <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(scaled);
}

RECT ScaleBy(const RECT& rect, double scale) {
  return {ScaleBy(rect.left, scale), ScaleBy(rect.top, scale),
          ScaleBy(rect.right, scale), ScaleBy(rect.bottom, scale)};
}

int Scale(int value) { return ScaleBy(value, ScaleFactor()); }

RECT Scale(const RECT& rect) { return ScaleBy(rect, ScaleFactor()); }

base::ScopedFont CreateFontAt(const wchar_t* face, int size, bool underline,
                              double scale) {
  return base::ScopedFont(::CreateFontW(
      -ScaleBy(size, scale), 0, 0, 0, FW_NORMAL, FALSE, underline ? TRUE : 0,
      FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, face));
}

base::ScopedFont CreateFont(const wchar_t* face, int size, bool underline) {
  return CreateFontAt(face, size, underline, ScaleFactor());
}

}  // namespace lite
