// Runs the slide loader from the command line, for black-box tests:
//
//   slide_tool BASE_ADDRESS [--budget-ms=N] [--stop-after-ms=N]
//
// Starts a SlideLoader (an empty first slide, BASE_ADDRESS ending in "/")
// and waits until its thread stops by itself, or destroys it after
// --stop-after-ms. Prints key=value lines: stopped (1 when the loader
// stopped by itself), slides (the count), attempts, size (one per downloaded
// slide, WxH in display pixels), run_ms (construction to the end of the wait),
// destroy_ms (how long the destructor took), and log (one per log line).
#include <windows.h>

#include <objbase.h>
// GDI+ headers expect min/max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/monotonic_clock.h"
#include "lite_installer/ui/slide_loader.h"
#include "lite_util/logging/log_message.h"

namespace {

class PrintingLogger : public lite::Logger {
 public:
  void Emit(const lite::LogRecord& record) override {
    std::printf("log=%s: %s\n", record.function, record.text.c_str());
    std::fflush(stdout);
  }
};

int64_t NowMs() { return base::MonotonicMicroseconds() / 1000; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: slide_tool BASE_ADDRESS [--budget-ms=N] "
                 "[--stop-after-ms=N]\n");
    return 2;
  }
  lite::SlideLoader::Options options;
  DWORD stop_after_ms = 0;
  for (int i = 2; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg.rfind(L"--budget-ms=", 0) == 0) {
      options.attempt_budget_ms = std::stoul(arg.substr(12));
    } else if (arg.rfind(L"--stop-after-ms=", 0) == 0) {
      stop_after_ms = std::stoul(arg.substr(16));
    }
  }
  lite::SetLogger(std::make_unique<PrintingLogger>());
  ::CoInitialize(nullptr);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) {
    std::printf("error=GdiplusStartup\n");
    return 1;
  }
  {
    const int64_t start = NowMs();
    auto loader = std::make_unique<lite::SlideLoader>(lite::ScaledImage(),
                                                      argv[1], options);
    // Ten attempts of at most the budget each, with room for slow starts
    // under emulation.
    const DWORD wait_ms = stop_after_ms
                              ? stop_after_ms
                              : options.max_consecutive_failures *
                                        (options.attempt_budget_ms + 5000) +
                                    30000;
    const bool stopped = loader->WaitUntilStopped(wait_ms);
    std::printf("stopped=%d\nrun_ms=%lld\n", stopped ? 1 : 0,
                static_cast<long long>(NowMs() - start));
    const size_t count = loader->Count();
    std::printf("slides=%u\nattempts=%d\n", static_cast<unsigned>(count),
                loader->Attempts());
    for (size_t i = 1; i < count; ++i) {
      lite::ScaledImage slide = loader->Slide(i);
      std::printf("size=%dx%d\n", slide.Width(), slide.Height());
    }
    const int64_t destroy_start = NowMs();
    loader.reset();
    std::printf("destroy_ms=%lld\n",
                static_cast<long long>(NowMs() - destroy_start));
  }
  std::fflush(stdout);
  Gdiplus::GdiplusShutdown(token);
  ::CoUninitialize();
  lite::SetLogger(nullptr);
  return 0;
}
