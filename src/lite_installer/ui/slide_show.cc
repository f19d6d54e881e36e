/*
 * Shows the slides of a SlideSource in periods of kPeriodMs, each showing slide `period` modulo
 * the list size. The constructor begins period 0, Tick starts the next period once the clock
 * passes the current one and reports whether a repaint is due, and Draw paints the background and
 * the current slide.
 */
#include "lite_installer/ui/slide_show.h"

#include <algorithm>
#include <utility>

#include "base/monotonic_clock.h"

namespace lite {

namespace {

double MonotonicMilliseconds() {
  return static_cast<double>(base::MonotonicMicroseconds()) / 1000.0;
}

}  // namespace

SlideShow::SlideShow(SIZE size, std::unique_ptr<SlideSource> slides,
                     HBRUSH background)
    : SlideShow(size, std::move(slides), background, MonotonicMilliseconds) {}

SlideShow::SlideShow(SIZE size, std::unique_ptr<SlideSource> slides,
                     HBRUSH background, Clock clock)
    : size_(size),
      slides_(std::move(slides)),
      background_(background),
      clock_(std::move(clock)) {
  BeginPeriod(0, clock_());
}

void SlideShow::BeginPeriod(size_t period, double now) {
  period_ = period;
  // The slide is fetched once per period, so a slide a loader adds later shows only when its
  // period comes.
  slide_ = slides_->Slide(period);
  start_ms_ = now;
  changed_ = true;
}

bool SlideShow::Tick() {
  const double now = clock_();
  // The next period starts at `now`, not at the old start plus the period: a tick at 10,500 ms
  // moves the following change to 20,500 ms.
  if (now >= start_ms_ + kPeriodMs) BeginPeriod(period_ + 1, now);
  return std::exchange(changed_, false);
}

RECT SlideShow::SlideRect() const {
  // An 800 x 300 slide in a 600 x 400 area gives {0, 100, 600, 400}.
  const int width = std::min<int>(slide_.Width(), size_.cx);
  return {0, size_.cy - slide_.Height(), width, size_.cy};
}

void SlideShow::Draw(HDC dc, const RECT& rect) const {
  ::FillRect(dc, &rect, background_);
  const RECT at = SlideRect();
  const int width = at.right - at.left;
  const int height = at.bottom - at.top;
  // Source and destination sizes are equal, so the slide is copied unscaled with its right part
  // cut off.
  slide_.Draw(dc, at.left, at.top, width, height, 0, 0, width, height);
}

}  // namespace lite
