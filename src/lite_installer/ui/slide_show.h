// The slide show of the progress screen: a new period every 10 s, each
// showing the next slide of the list at the bottom-left corner of the area,
// cut at its right edge.
#ifndef LITE_INSTALLER_UI_SLIDE_SHOW_H_
#define LITE_INSTALLER_UI_SLIDE_SHOW_H_

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/slide_loader.h"

namespace lite {

class SlideShow {
 public:
  static constexpr double kPeriodMs = 10000.0;
  // Milliseconds of a monotonic clock.
  using Clock = std::function<double()>;

  // `size` is the area in display pixels; `background` (not owned) fills
  // it. The show owns the slides (and so stops a loader when it goes).
  SlideShow(SIZE size, std::unique_ptr<SlideSource> slides, HBRUSH background);
  // With another clock, for tests.
  SlideShow(SIZE size, std::unique_ptr<SlideSource> slides, HBRUSH background,
            Clock clock);
  SlideShow(const SlideShow&) = delete;
  SlideShow& operator=(const SlideShow&) = delete;

  // Starts the next period when the current one has lasted 10 s. True when
  // the picture changed since the last call (the first call: true).
  bool Tick();
  // The first period is over.
  bool LeftFirstPeriod() const { return period_ != 0; }
  // Fills `rect` with the background and draws the period's slide.
  void Draw(HDC dc, const RECT& rect) const;

  size_t period() const { return period_; }
  // Where the period's slide is drawn: (0, H - h, min(w, W), H).
  RECT SlideRect() const;

 private:
  void BeginPeriod(size_t period, double now);

  SIZE size_;
  std::unique_ptr<SlideSource> slides_;
  HBRUSH background_;
  Clock clock_;
  size_t period_ = 0;
  ScaledImage slide_;
  double start_ms_ = 0;
  bool changed_ = false;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_SLIDE_SHOW_H_
