// Plays msiexec for the full installer's test: maps an MSI file into its own
// memory, as msiexec does with the package it runs, then starts a program
// and waits for it (at most 300 s).
//
//   msi_parent.exe <msi file> <views> <program> [arguments...]
//
// <views> is how many views of the file are mapped (0 to 8). Exits with the
// program's exit code; 2 when the file cannot be mapped or the program
// cannot be started, 3 when the program is still running after the wait.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/scoped_handle.h"

namespace {

constexpr DWORD kWaitMs = 300000;

// Skips one argument of a command line (CommandLineToArgvW's quoting) and
// the blanks after it.
const wchar_t* SkipArgument(const wchar_t* p) {
  bool quoted = false;
  while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
    if (*p == L'"') quoted = !quoted;
    ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: msi_parent MSI VIEWS PROGRAM [ARGS...]\n");
    return 2;
  }
  const unsigned long views = std::wcstoul(argv[2], nullptr, 10);
  base::ScopedFile file(::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr));
  base::ScopedHandle mapping(
      file.IsValid() ? ::CreateFileMappingW(file.Get(), nullptr, PAGE_READONLY,
                                            0, 0, nullptr)
                     : nullptr);
  if (!mapping.IsValid() || views > 8) {
    std::fprintf(stderr, "cannot map the file: %lu\n", ::GetLastError());
    return 2;
  }
  std::vector<base::ScopedMappedView> mapped;
  for (unsigned long i = 0; i < views; ++i) {
    mapped.emplace_back(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!mapped.back().IsValid()) return 2;
  }

  const wchar_t* rest = ::GetCommandLineW();
  for (int i = 0; i < 3; ++i) rest = SkipArgument(rest);
  std::wstring command_line = rest;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start the program: %lu\n", ::GetLastError());
    return 2;
  }
  base::ScopedHandle thread(process.hThread);
  base::ScopedHandle child(process.hProcess);
  if (::WaitForSingleObject(child.Get(), kWaitMs) != WAIT_OBJECT_0) return 3;
  DWORD code = 0;
  ::GetExitCodeProcess(child.Get(), &code);
  return static_cast<int>(code);
}
