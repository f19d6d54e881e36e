/*
 * Reads two facts of a window: its top-left corner, mapped from screen into its parent's client
 * coordinates, and its text.
 */
#include "lite_installer/ui/control_geometry.h"

namespace lite {

POINT PositionInParent(HWND window) {
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  POINT origin = {rect.left, rect.top};
  if (HWND parent = ::GetParent(window)) {
    ::MapWindowPoints(nullptr, parent, &origin, 1);
  }
  return origin;
}

std::wstring WindowText(HWND window) {
  const int length = window ? ::GetWindowTextLengthW(window) : 0;
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  // Keeps only the characters actually copied, dropping the terminator slot.
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

}  // namespace lite
