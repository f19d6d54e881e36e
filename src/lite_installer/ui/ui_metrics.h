// Interface geometry and fonts: layout numbers are 96-dpi units, multiplied
// by the process's display scale (ScaleFactor) and truncated toward zero.
#ifndef LITE_INSTALLER_UI_UI_METRICS_H_
#define LITE_INSTALLER_UI_UI_METRICS_H_

#include <windows.h>

#include "base/scoped_gdi.h"

// wingdi.h maps CreateFont to CreateFontW; ours is lite::CreateFont below.
#undef CreateFont

namespace lite {

// `value` units at `scale`: trunc(value * scale).
int ScaleBy(int value, double scale);
// A rectangle scaled edge by edge.
RECT ScaleBy(const RECT& rect, double scale);

// The same at the process's display scale.
int Scale(int value);
RECT Scale(const RECT& rect);

// An interface font: `face` at `size` units (character height
// -trunc(size * scale) pixels), weight 400, DEFAULT_CHARSET, `underline`.
base::ScopedFont CreateFontAt(const wchar_t* face, int size, bool underline,
                              double scale);
// The same at the process's display scale.
base::ScopedFont CreateFont(const wchar_t* face, int size, bool underline);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_UI_METRICS_H_
