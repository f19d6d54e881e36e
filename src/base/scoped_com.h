// A holder of one reference to a COM object, released when it goes.
#ifndef BASE_SCOPED_COM_H_
#define BASE_SCOPED_COM_H_

#include <unknwn.h>

#include "base/scoped_generic.h"

namespace base {

template <typename T>
struct ComReferenceTraits {
  static T* InvalidValue() { return nullptr; }
  static bool IsValid(T* object) { return object != nullptr; }
  void Free(T* object) const { object->Release(); }
};
template <typename T>
using ScopedComPtr = ScopedGeneric<T*, ComReferenceTraits<T>>;

}  // namespace base

#endif  // BASE_SCOPED_COM_H_
