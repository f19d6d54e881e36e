// Owner of a child window this program made on the current thread.
#ifndef BASE_SCOPED_CHILD_WINDOW_H_
#define BASE_SCOPED_CHILD_WINDOW_H_

#include <windows.h>

#include "base/scoped_generic.h"

namespace base {

// A child window goes with its parent anyway; an owner that goes first
// destroys it (when it still exists), so a rebuilt control does not leave
// its old windows behind on the parent.
struct ChildWindowTraits {
  static HWND InvalidValue() { return nullptr; }
  static bool IsValid(HWND window) { return window != nullptr; }
  void Free(HWND window) const {
    if (::IsWindow(window)) ::DestroyWindow(window);
  }
};
using ScopedChildWindow = ScopedGeneric<HWND, ChildWindowTraits>;

}  // namespace base

#endif  // BASE_SCOPED_CHILD_WINDOW_H_
