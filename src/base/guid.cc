#include "base/guid.h"

#include <objbase.h>

#include <cstdio>

namespace base {

std::string GuidToString(const GUID& guid) {
  char text[39];
  std::snprintf(text, sizeof(text),
                "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3,
                guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return std::string(text, 38);
}

std::string NewGuidString() {
  GUID guid;
  if (FAILED(::CoCreateGuid(&guid))) return std::string();
  return GuidToString(guid);
}

}  // namespace base
