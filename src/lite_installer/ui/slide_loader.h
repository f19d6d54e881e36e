// The slides of the progress screen: a list that starts with the built-in
// slide and grows while a thread of its own downloads the numbered 2x
// slides one after another (02.jpg, 03.jpg, ... under "<base>x2/").
//
// Every attempt has a budget of 5000 ms; after 10 failures in a row the
// thread stops by itself. Destroying the loader cancels the download in
// flight and waits (bounded) for the thread.
#ifndef LITE_INSTALLER_UI_SLIDE_LOADER_H_
#define LITE_INSTALLER_UI_SLIDE_LOADER_H_

#include <windows.h>

#include <cstddef>
#include <memory>
#include <string>

#include "base/worker_thread.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

// A list of slides that may grow while it is read.
class SlideSource {
 public:
  virtual ~SlideSource() = default;
  // Slide `index` modulo the number of slides (there is always one).
  virtual ScaledImage Slide(size_t index) const = 0;
};

// The file name of the slide that follows `slide_count` slides: "02.jpg"
// after the built-in one, ..., "10.jpg", "11.jpg".
std::wstring SlideFileName(size_t slide_count);

class SlideLoader : public SlideSource {
 public:
  static constexpr DWORD kAttemptBudgetMs = 5000;
  static constexpr int kMaxConsecutiveFailures = 10;
  // Slides are a few hundred KiB; a longer body is not a slide.
  static constexpr uint32_t kMaxSlideBytes = 8u * 1024 * 1024;
  // How long stopping waits for the thread once its download is cancelled
  // (a cancelled download ends at once; decoding a slide takes a moment).
  static constexpr DWORD kStopWaitMs = 10000;

  struct Options {
    DWORD attempt_budget_ms = kAttemptBudgetMs;
    int max_consecutive_failures = kMaxConsecutiveFailures;
  };

  // Starts the thread at once. `base_address` ends with "/".
  SlideLoader(ScaledImage first_slide, std::wstring base_address);
  SlideLoader(ScaledImage first_slide, std::wstring base_address,
              const Options& options);
  ~SlideLoader() override;
  SlideLoader(const SlideLoader&) = delete;
  SlideLoader& operator=(const SlideLoader&) = delete;

  ScaledImage Slide(size_t index) const override;
  size_t Count() const;
  // False once the thread stopped by itself (or could not start).
  bool IsRunning() const;
  // The attempts begun so far.
  int Attempts() const;
  // Waits up to `timeout_ms` for the thread to stop by itself.
  bool WaitUntilStopped(DWORD timeout_ms) const;

 private:
  struct State;

  // Shared with the thread, which may outlive a loader that could not wait
  // for it.
  std::shared_ptr<State> state_;
  base::WorkerThread thread_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_SLIDE_LOADER_H_
