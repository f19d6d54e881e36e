// Starts a program, waits until it is well under way, then makes it crash
// the way a real fault would: a thread started in it at an address where no
// code is. Prints what happened, for the crash-report tests.
//
//   crash_from_outside.exe [--log=PATH --text=TEXT | --window]
//                          [--wait-ms=N] [--exit-wait-ms=N] <program> [args...]
//
// --log/--text: waits until TEXT appears in the log file PATH after what it
// held at the start; --window: until the program shows a visible top-level
// window. Both waits are bounded by --wait-ms (default 60000); the program's
// end after the crash by --exit-wait-ms (default 180000).
//
// Prints "pid=N", then "crashed" or "not_ready" (the program is then
// ended), then "exit_code=<signed decimal>" or "exit_timeout". Exits with 0
// when it printed an exit code, 1 otherwise, 2 on bad use.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "base/scoped_handle.h"

namespace {

// Nothing is mapped at the first 64 KiB of an address space.
constexpr uintptr_t kNoCodeAddress = 0x10;

const wchar_t* SkipArgument(const wchar_t* p) {
  bool quoted = false;
  while (*p && (quoted || (*p != L' ' && *p != L'\t'))) {
    if (*p == L'\\') {
      while (*p == L'\\') ++p;
      if (*p == L'"') ++p;
      continue;
    }
    if (*p == L'"') quoted = !quoted;
    ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

bool StartsWith(const wchar_t* text, const wchar_t* prefix) {
  return std::wcsncmp(text, prefix, std::wcslen(prefix)) == 0;
}

// The log's bytes from `offset` on (empty when it cannot be read).
std::string ReadFrom(const std::wstring& path, LONGLONG offset) {
  base::ScopedFile file(
      ::CreateFileW(path.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size;
  if (!file.IsValid() || !::GetFileSizeEx(file.Get(), &size) ||
      size.QuadPart <= offset) {
    return std::string();
  }
  LARGE_INTEGER start;
  start.QuadPart = offset;
  ::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN);
  std::string bytes(static_cast<size_t>(size.QuadPart - offset), '\0');
  DWORD read = 0;
  if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                  &read, nullptr)) {
    return std::string();
  }
  bytes.resize(read);
  return bytes;
}

LONGLONG FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct WindowSearch {
  DWORD process_id;
  bool found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && ::IsWindowVisible(window)) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

std::string Narrow(const std::wstring& wide) {
  std::string text;
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr,
                                         0, nullptr, nullptr);
  if (size > 1) {
    text.resize(size - 1);
    ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), size,
                          nullptr, nullptr);
  }
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::wstring log;
  std::string text;
  bool window = false;
  DWORD wait_ms = 60000;
  DWORD exit_wait_ms = 180000;
  const wchar_t* rest = SkipArgument(::GetCommandLineW());
  int index = 1;
  for (; index < argc && StartsWith(argv[index], L"--"); ++index) {
    const wchar_t* argument = argv[index];
    if (StartsWith(argument, L"--log=")) {
      log = argument + 6;
    } else if (StartsWith(argument, L"--text=")) {
      text = Narrow(argument + 7);
    } else if (std::wcscmp(argument, L"--window") == 0) {
      window = true;
    } else if (StartsWith(argument, L"--wait-ms=")) {
      wait_ms = std::wcstoul(argument + 10, nullptr, 10);
    } else if (StartsWith(argument, L"--exit-wait-ms=")) {
      exit_wait_ms = std::wcstoul(argument + 15, nullptr, 10);
    } else {
      break;
    }
    rest = SkipArgument(rest);
  }
  if (index >= argc || (!window && (log.empty() || text.empty()))) {
    std::fprintf(stderr,
                 "usage: crash_from_outside [--log=PATH --text=TEXT | "
                 "--window] [--wait-ms=N] [--exit-wait-ms=N] program ...\n");
    return 2;
  }

  const LONGLONG log_start = window ? 0 : FileSize(log);
  std::wstring command_line = rest;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started = {};
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &started)) {
    std::printf("start_failed=%lu\n", ::GetLastError());
    return 2;
  }
  base::ScopedHandle thread(started.hThread);
  base::ScopedHandle process(started.hProcess);
  std::printf("pid=%lu\n", started.dwProcessId);

  bool ready = false;
  for (DWORD waited = 0; waited < wait_ms && !ready; waited += 100) {
    if (::WaitForSingleObject(process.Get(), 100) == WAIT_OBJECT_0) break;
    if (window) {
      WindowSearch search = {started.dwProcessId, false};
      ::EnumWindows(&FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
      ready = search.found;
    } else {
      ready = ReadFrom(log, log_start).find(text) != std::string::npos;
    }
  }
  if (!ready) {
    std::printf("not_ready\n");
    ::TerminateProcess(process.Get(), 1);
  } else {
    base::ScopedHandle crash(::CreateRemoteThread(
        process.Get(), nullptr, 0,
        reinterpret_cast<LPTHREAD_START_ROUTINE>(kNoCodeAddress), nullptr, 0,
        nullptr));
    if (!crash.IsValid()) {
      std::printf("remote_thread_failed=%lu\n", ::GetLastError());
      ::TerminateProcess(process.Get(), 1);
    } else {
      std::printf("crashed\n");
    }
  }
  if (::WaitForSingleObject(process.Get(), exit_wait_ms) != WAIT_OBJECT_0) {
    std::printf("exit_timeout\n");
    return 1;
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.Get(), &code);
  std::printf("exit_code=%ld\n", static_cast<long>(code));
  return 0;
}
