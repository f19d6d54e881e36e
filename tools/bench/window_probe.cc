// Times how long a program takes from its start to its window shown and
// painted on the screen, for the window benchmark
// (tools/bench/window_benchmark.py). Not a test.
//
//   window_probe [--class=NAME] [--poll-ms=N] [--timeout-ms=N]
//                [--linger-ms=N] --pixel=X,Y,RRGGBB,T[,not]... COMMAND_LINE
//
// Starts COMMAND_LINE (CreateProcessW, without waiting for the program to
// become idle) and then, every N ms (default 2), looks for a visible
// top-level window of the new process (of class NAME, when given) and,
// once there is one, reads the pixels named by --pixel from the screen (X,
// Y in the window's client area): the window counts as painted at the first
// look where each is within T of RRGGBB in every channel (with ",not":
// differs from it by more than T in some channel). The program is then
// left running for --linger-ms (default 0, at most 120000; so that what it
// does in the background gets as far as its log should show), terminated
// and its end awaited.
//
// Prints key=value lines: start_unix (wall-clock time just before
// CreateProcessW, seconds since 1970, for comparing with the program's log),
// created_ms (CreateProcessW returned), visible_ms, painted_ms and
// painted_unix (the first look that saw the window visible, and painted),
// client (the window's client size, WxH), polls and poll_us (how many looks,
// and the mean time one took), pixels (what the last look read, RRGGBB
// each), pixel_ms (when each pixel first held, -1 if never), pid and ended
// (1 when the program's end was seen). Times in ms count from just before
// CreateProcessW. Exit code 0 when the window was seen painted, 1 when not
// within N ms (--timeout-ms, default 30000, at most 120000; the program is
// terminated then too), 2 on bad arguments or a failed start.
//
// Every wait is bounded: the polling by the time-out, the lingering by its
// own bound, the program's end by 10 s after it was terminated.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "base/scoped_gdi.h"
#include "base/scoped_handle.h"

namespace {

constexpr DWORD kMaxTimeoutMs = 120000;
constexpr DWORD kExitWaitMs = 10000;

struct PixelRule {
  POINT point;
  COLORREF colour;
  int tolerance;
  bool differs;
};

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER value;
    ::QueryPerformanceFrequency(&value);
    return value;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return 1000.0 * static_cast<double>(now.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

double UnixSeconds() {
  FILETIME time;
  ::GetSystemTimePreciseAsFileTime(&time);
  const ULONGLONG ticks =
      (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  // 100-ns ticks from 1601 to 1970.
  return static_cast<double>(ticks - 116444736000000000ULL) / 1e7;
}

// "X,Y,RRGGBB,T" or "X,Y,RRGGBB,T,not".
bool ParseRule(const wchar_t* text, PixelRule* rule) {
  wchar_t* end = nullptr;
  const long x = std::wcstol(text, &end, 10);
  if (*end != L',') return false;
  const long y = std::wcstol(end + 1, &end, 10);
  if (*end != L',') return false;
  const wchar_t* colour = end + 1;
  const unsigned long rgb = std::wcstoul(colour, &end, 16);
  if (end - colour != 6 || *end != L',') return false;
  const long tolerance = std::wcstol(end + 1, &end, 10);
  if (*end != L'\0' && std::wcscmp(end, L",not") != 0) return false;
  rule->point = {x, y};
  rule->colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  rule->tolerance = static_cast<int>(tolerance);
  rule->differs = *end != L'\0';
  return true;
}

bool Holds(const PixelRule& rule, COLORREF seen) {
  const int distance =
      std::max({std::abs(GetRValue(seen) - GetRValue(rule.colour)),
                std::abs(GetGValue(seen) - GetGValue(rule.colour)),
                std::abs(GetBValue(seen) - GetBValue(rule.colour))});
  return rule.differs ? distance > rule.tolerance : distance <= rule.tolerance;
}

// The first visible top-level window of process `pid` (of class
// `class_name`, when not empty). With a class, the server picks the
// candidates: a look then costs a call or two rather than a few per window
// of the whole desktop.
HWND FindWindowOf(DWORD pid, const std::wstring& class_name) {
  const wchar_t* name = class_name.empty() ? nullptr : class_name.c_str();
  for (HWND window = ::FindWindowExW(nullptr, nullptr, name, nullptr); window;
       window = ::FindWindowExW(nullptr, window, name, nullptr)) {
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == pid && ::IsWindowVisible(window)) return window;
  }
  return nullptr;
}

// Reads one screen pixel through a 1 x 1 DIB (CLR_INVALID if it fails).
class ScreenReader {
 public:
  ScreenReader()
      : screen_(nullptr), memory_(::CreateCompatibleDC(screen_.Get())) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_.Reset(::CreateDIBSection(screen_.Get(), &info, DIB_RGB_COLORS,
                                     reinterpret_cast<void**>(&bits_), nullptr,
                                     0));
  }

  COLORREF Read(POINT point) {
    if (!memory_.IsValid() || !bitmap_.IsValid()) return CLR_INVALID;
    base::ScopedSelectObject selected(memory_.Get(), bitmap_.Get());
    if (!::BitBlt(memory_.Get(), 0, 0, 1, 1, screen_.Get(), point.x, point.y,
                  SRCCOPY)) {
      return CLR_INVALID;
    }
    ::GdiFlush();
    const uint32_t pixel = *bits_;
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }

 private:
  base::ScopedGetDc screen_;
  base::ScopedMemoryDc memory_;
  base::ScopedBitmap bitmap_;
  uint32_t* bits_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring class_name;
  DWORD poll_ms = 2;
  DWORD timeout_ms = 30000;
  DWORD linger_ms = 0;
  std::vector<PixelRule> rules;
  std::wstring command_line;
  for (int i = 1; i < argc; ++i) {
    PixelRule rule;
    if (std::wcsncmp(argv[i], L"--class=", 8) == 0) {
      class_name = argv[i] + 8;
    } else if (std::wcsncmp(argv[i], L"--poll-ms=", 10) == 0) {
      poll_ms = std::wcstoul(argv[i] + 10, nullptr, 10);
    } else if (std::wcsncmp(argv[i], L"--timeout-ms=", 13) == 0) {
      timeout_ms = std::min<DWORD>(std::wcstoul(argv[i] + 13, nullptr, 10),
                                   kMaxTimeoutMs);
    } else if (std::wcsncmp(argv[i], L"--linger-ms=", 12) == 0) {
      linger_ms = std::min<DWORD>(std::wcstoul(argv[i] + 12, nullptr, 10),
                                  kMaxTimeoutMs);
    } else if (std::wcsncmp(argv[i], L"--pixel=", 8) == 0 &&
               ParseRule(argv[i] + 8, &rule)) {
      rules.push_back(rule);
    } else if (i == argc - 1 && std::wcsncmp(argv[i], L"--", 2) != 0) {
      command_line = argv[i];
    } else {
      std::fwprintf(stderr, L"window_probe: bad argument %ls\n", argv[i]);
      return 2;
    }
  }
  if (command_line.empty() || rules.empty()) {
    std::fprintf(
        stderr,
        "usage: window_probe [--class=NAME] [--poll-ms=N] "
        "[--timeout-ms=N] [--linger-ms=N] --pixel=X,Y,RRGGBB,T[,not]... "
        "COMMAND_LINE\n");
    return 2;
  }
  ScreenReader screen;

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const double start_unix = UnixSeconds();
  const double start = NowMs();
  if (!::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE,
                        0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "window_probe: CreateProcessW failed: %lu\n",
                 ::GetLastError());
    return 2;
  }
  const double created = NowMs() - start;
  base::ScopedHandle process(info.hProcess);
  base::ScopedHandle thread(info.hThread);

  HWND window = nullptr;
  double visible = -1, painted = -1, painted_unix = 0, polling = 0;
  int polls = 0;
  std::string seen;
  // When each pixel first held, for the order in which the window's parts
  // appear.
  std::vector<double> first_held(rules.size(), -1);
  SIZE client_size = {0, 0};
  while (painted < 0 && NowMs() - start < timeout_ms) {
    const double look = NowMs();
    const double look_unix = UnixSeconds();
    ++polls;
    if (!window || !::IsWindowVisible(window)) {
      window = FindWindowOf(info.dwProcessId, class_name);
      if (window && visible < 0) visible = look - start;
    }
    if (window) {
      bool all = true;
      seen.clear();
      for (size_t i = 0; i < rules.size(); ++i) {
        const PixelRule& rule = rules[i];
        POINT point = rule.point;
        ::ClientToScreen(window, &point);
        const COLORREF colour = screen.Read(point);
        char text[8];
        std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(colour),
                      GetGValue(colour), GetBValue(colour));
        seen += (seen.empty() ? "" : ",") + std::string(text);
        const bool holds = colour != CLR_INVALID && Holds(rule, colour);
        if (holds && first_held[i] < 0) first_held[i] = look - start;
        all = all && holds;
      }
      if (all) {
        painted = look - start;
        painted_unix = look_unix;
        RECT rect = {};
        ::GetClientRect(window, &rect);
        client_size = {rect.right, rect.bottom};
      }
    }
    polling += NowMs() - look;
    if (painted < 0) {
      if (::WaitForSingleObject(process.Get(), poll_ms) == WAIT_OBJECT_0) {
        break;  // it ended before it was seen painted
      }
    }
  }

  if (painted >= 0 && linger_ms) {
    ::WaitForSingleObject(process.Get(), linger_ms);
  }
  ::TerminateProcess(process.Get(), 1);
  const bool ended =
      ::WaitForSingleObject(process.Get(), kExitWaitMs) == WAIT_OBJECT_0;
  std::printf("pid=%lu\n", info.dwProcessId);
  std::printf("start_unix=%.6f\ncreated_ms=%.3f\nvisible_ms=%.3f\n", start_unix,
              created, visible);
  std::printf("painted_ms=%.3f\npainted_unix=%.6f\nclient=%ldx%ld\n", painted,
              painted_unix, client_size.cx, client_size.cy);
  std::printf("polls=%d\npoll_us=%.0f\npixels=%s\nended=%d\n", polls,
              polls ? 1000.0 * polling / polls : 0.0, seen.c_str(),
              ended ? 1 : 0);
  std::printf("pixel_ms=");
  for (size_t i = 0; i < first_held.size(); ++i) {
    std::printf("%s%.3f", i ? "," : "", first_held[i]);
  }
  std::printf("\n");
  return painted >= 0 ? 0 : 1;
}
