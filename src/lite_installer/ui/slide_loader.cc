/*
 * Keeps a list of slides that starts with the built-in one and grows from a thread that downloads
 * one numbered slide per attempt. The constructor fills a State shared by the loader and the
 * thread, and the thread calls DownloadImage in a loop until `running` clears or too many attempts
 * fail in a row. A waitable timer in State is the download's cancel event: each attempt arms it
 * with its budget, and the destructor fires it at once after clearing `running`. Readers take the
 * mutex to count slides or copy one while the thread appends.
 */
#include "lite_installer/ui/slide_loader.h"

#include <windows.h>

#include <shlwapi.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "base/monotonic_clock.h"
#include "base/scoped_com.h"
#include "base/scoped_handle.h"
#include "lite_installer/ui_language.h"
#include "lite_util/internet_downloader.h"
#include "lite_util/logging/log_message.h"

namespace lite {

struct SlideLoader::State {
  std::wstring base_address;
  Options options;
  mutable std::mutex lock;  // guards `slides`
  std::vector<ScaledImage> slides;
  std::atomic<bool> running{true};
  std::atomic<int> attempts{0};
  // A manual-reset waitable timer: the cancel event of the download in
  // flight. It fires when the attempt's budget is spent, or at once when
  // the loader stops.
  base::ScopedHandle deadline{::CreateWaitableTimerW(nullptr, TRUE, nullptr)};

  size_t Count() const {
    std::lock_guard<std::mutex> hold(lock);
    return slides.size();
  }
  // A negative due time is relative and in 100 ns units, so -1 signals the timer almost at once
  // and cancels the download waiting on it.
  void Fire() {
    LARGE_INTEGER now;
    now.QuadPart = -1;
    ::SetWaitableTimer(deadline.Get(), &now, 0, nullptr, nullptr, FALSE);
  }
};

namespace {

// One attempt: downloads the slide that follows the list and appends it.
bool DownloadImage(SlideLoader::Options options, const std::wstring& base,
                   std::vector<ScaledImage>* slides, std::mutex* lock,
                   const std::atomic<bool>& running, HANDLE deadline) {
  size_t count;
  {
    std::lock_guard<std::mutex> hold(*lock);
    count = slides->size();
  }
  // After the built-in slide alone, `count` is 1 and the address is base + "x2/02.jpg".
  const std::wstring address = base + L"x2/" + SlideFileName(count);
  LARGE_INTEGER due;
  // Relative due time in 100 ns units: a budget of 5000 ms becomes -50,000,000.
  due.QuadPart = -static_cast<LONGLONG>(options.attempt_budget_ms) * 10000;
  ::SetWaitableTimer(deadline, &due, 0, nullptr, nullptr, FALSE);
  // A stop that fired the timer before it was armed again is seen here.
  if (!running) return false;

  const int64_t start = base::MonotonicMicroseconds();
  InternetDownloader downloader;
  downloader.set_cancel_event(deadline);
  StringDownloadSink sink(SlideLoader::kMaxSlideBytes);
  if (!downloader.Open(address, &sink)) return false;
  // Between reads the budget is measured again from `start`, and a cleared `running` ends the
  // attempt; a read of 0 or less ends the body.
  while (downloader.Read() > 0) {
    if (base::MonotonicMicroseconds() - start >
        static_cast<int64_t>(options.attempt_budget_ms) * 1000) {
      return false;
    }
    if (!running) return false;
  }
  if (!downloader.Finalize(nullptr)) return false;

  const std::string& bytes = sink.bytes();
  base::ScopedComPtr<IStream> stream(
      ::SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<UINT>(bytes.size())));
  ScaledImage slide;
  if (!stream.IsValid() ||
      !slide.FromStream(stream.Get(), ScaleFactor() * 0.5)) {
    PLOG(ERROR) << "Failed to load a background slide bitmap from data "
                   "downloaded from "
                << address;
    return false;
  }
  // The lock is held only for the append, never during download or decoding, so readers wait only
  // briefly.
  std::lock_guard<std::mutex> hold(*lock);
  slides->push_back(std::move(slide));
  return true;
}

}  // namespace

std::wstring SlideFileName(size_t slide_count) {
  // The number is 1-based and padded to two digits: a count of 1 gives "02.jpg", a count of 9
  // gives "10.jpg".
  const size_t number = slide_count + 1;
  return (number < 10 ? L"0" : L"") + std::to_wstring(number) + L".jpg";
}

SlideLoader::SlideLoader(ScaledImage first_slide, std::wstring base_address)
    : SlideLoader(std::move(first_slide), std::move(base_address), Options()) {}

SlideLoader::SlideLoader(ScaledImage first_slide, std::wstring base_address,
                         const Options& options)
    : state_(std::make_shared<State>()) {
  state_->base_address = std::move(base_address);
  state_->options = options;
  // The first slide is in the list before any thread runs, so the modulo in Slide never divides by
  // zero.
  state_->slides.push_back(std::move(first_slide));
  // Without the timer no download could be cancelled, so the thread is not started and IsRunning
  // reports false.
  if (!state_->deadline.IsValid()) {
    PLOG(ERROR) << "Failed to create the slide download timer";
    state_->running = false;
    return;
  }
  // The lambda holds its own share of the State, so the State outlives the loader if Stop times
  // out.
  std::shared_ptr<State> state = state_;
  const bool started = thread_.Start([state] {
    int failures = 0;
    while (state->running) {
      ++state->attempts;
      if (DownloadImage(state->options, state->base_address, &state->slides,
                        &state->lock, state->running, state->deadline.Get())) {
        failures = 0;
      } else if (++failures >= state->options.max_consecutive_failures) {
        state->running = false;
      }
    }
  });
  if (!started) {
    PLOG(ERROR) << "Failed to start the slide loader thread";
    state_->running = false;
  }
}

SlideLoader::~SlideLoader() {
  // `running` is cleared before the timer fires, so an attempt that arms the timer again after the
  // fire still sees the stop at its `running` check.
  state_->running = false;
  if (state_->deadline.IsValid()) state_->Fire();
  if (!thread_.Stop(kStopWaitMs)) {
    // The thread owns its share of the state and ends by itself.
    LOG(ERROR) << "The slide loader did not stop in " << kStopWaitMs << " ms";
  }
}

ScaledImage SlideLoader::Slide(size_t index) const {
  std::lock_guard<std::mutex> hold(state_->lock);
  // With 3 slides, index 7 gives slide 1; the slide is returned by value while the lock is held.
  return state_->slides[index % state_->slides.size()];
}

size_t SlideLoader::Count() const { return state_->Count(); }

bool SlideLoader::IsRunning() const { return state_->running; }

int SlideLoader::Attempts() const { return state_->attempts; }

bool SlideLoader::WaitUntilStopped(DWORD timeout_ms) const {
  return thread_.Join(timeout_ms);
}

}  // namespace lite
