// Gives a copy of a program one more "BIN" resource, for tests that need
// the installer with a package of their own (the brand's settings come from
// a partner package in its resources):
//
//   add_bin_resource.exe EXE ID FILE   adds (or replaces) resource ID of type
//                                      BIN, language neutral, with FILE's
//                                      bytes; exits with 0, or 1 and a line
//                                      saying what failed
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/scoped_handle.h"

namespace {

bool ReadWholeFile(const wchar_t* path, std::string* bytes) {
  base::ScopedFile file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) &&
         read > 0) {
    bytes->append(buffer, read);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::printf("usage: add_bin_resource.exe EXE ID FILE\n");
    return 1;
  }
  std::string bytes;
  if (!ReadWholeFile(argv[3], &bytes)) {
    std::printf("cannot read %ls: %lu\n", argv[3], ::GetLastError());
    return 1;
  }
  const WORD id = static_cast<WORD>(std::wcstoul(argv[2], nullptr, 10));
  HANDLE update = ::BeginUpdateResourceW(argv[1], FALSE);
  if (!update) {
    std::printf("BeginUpdateResourceW: %lu\n", ::GetLastError());
    return 1;
  }
  if (!::UpdateResourceW(update, L"BIN", MAKEINTRESOURCEW(id),
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                         bytes.data(), static_cast<DWORD>(bytes.size()))) {
    std::printf("UpdateResourceW: %lu\n", ::GetLastError());
    ::EndUpdateResourceW(update, TRUE);
    return 1;
  }
  if (!::EndUpdateResourceW(update, FALSE)) {
    std::printf("EndUpdateResourceW: %lu\n", ::GetLastError());
    return 1;
  }
  return 0;
}
