// Owner of a window this program created with CreateWindowExW: destroyed
// when the owner goes, unless the system destroyed it before (an owned
// window goes with its owner window).
#ifndef BASE_SCOPED_WINDOW_H_
#define BASE_SCOPED_WINDOW_H_

#include <windows.h>

#include "base/scoped_generic.h"

namespace base {

struct WindowTraits {
  static HWND InvalidValue() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  void Free(HWND window) const {
    if (::IsWindow(window)) ::DestroyWindow(window);
  }
};
using ScopedWindow = ScopedGeneric<HWND, WindowTraits>;

}  // namespace base

#endif  // BASE_SCOPED_WINDOW_H_
