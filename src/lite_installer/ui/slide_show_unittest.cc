#include "lite_installer/ui/slide_show.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/slide_loader.h"
#include "test/support/image_canvas.h"

namespace lite {
namespace {

constexpr int kSlide1456x600 = 9003;  // red above y 300, blue below

// A list the test fills (and may grow while the show runs).
class FakeSlides : public SlideSource {
 public:
  explicit FakeSlides(std::vector<ScaledImage>* slides) : slides_(slides) {}
  ScaledImage Slide(size_t index) const override {
    return (*slides_)[index % slides_->size()];
  }

 private:
  std::vector<ScaledImage>* slides_;
};

// A slide `width` pixels wide (the tests tell slides apart by width).
ScaledImage SlideOfWidth(int width) {
  EnsureGdiplus();
  test::TestCanvas canvas(width, 10, kCanvasWhite);
  ScaledImage image;
  EXPECT_TRUE(image.FromBitmap(canvas.bitmap()));
  return image;
}

TEST(SlideFileNameTest, CountsFromTwoWithTwoDigitsBelowTen) {
  const struct {
    size_t count;
    const wchar_t* name;
  } cases[] = {{1, L"02.jpg"}, {2, L"03.jpg"},  {8, L"09.jpg"},
               {9, L"10.jpg"}, {10, L"11.jpg"}, {99, L"100.jpg"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlideFileName(c.count), c.name) << c.count;
  }
}

// Periods of 10 s over a fake clock: the first Tick reports the first
// period, a new one starts when 10000 ms have passed since the last began
// (not since it was due), and slides are taken modulo the list as it is
// then.
TEST(SlideShowTest, PeriodsLastTenSecondsAndCycleThroughTheList) {
  std::vector<ScaledImage> slides = {SlideOfWidth(100), SlideOfWidth(200)};
  double now = 5000;
  SlideShow show({728, 400}, std::make_unique<FakeSlides>(&slides), nullptr,
                 [&now] { return now; });
  const struct {
    double at;
    bool changed;
    size_t period;
    int width;
  } steps[] = {
      {5000, true, 0, 100},     {5000, false, 0, 100},
      {14999.9, false, 0, 100}, {15000, true, 1, 200},
      {15001, false, 1, 200},   {25500, true, 2, 100},  // late tick
      {35499, false, 2, 100},   {35500, true, 3, 200},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.at);
    now = step.at;
    EXPECT_EQ(show.Tick(), step.changed);
    EXPECT_EQ(show.period(), step.period);
    EXPECT_EQ(show.LeftFirstPeriod(), step.period != 0);
    EXPECT_EQ(show.SlideRect().right, step.width);
  }
  // A slide that arrives is in the list from the next period on: period 4
  // of 3 slides shows slide 1, period 5 the new slide 2.
  slides.push_back(SlideOfWidth(300));
  EXPECT_EQ(show.SlideRect().right, 200);
  now = 45500;
  EXPECT_TRUE(show.Tick());
  EXPECT_EQ(show.SlideRect().right, 200);
  now = 55500;
  EXPECT_TRUE(show.Tick());
  EXPECT_EQ(show.SlideRect().right, 300);
}

TEST(SlideShowTest, WithOneSlideEveryPeriodRepaintsIt) {
  std::vector<ScaledImage> slides = {SlideOfWidth(100)};
  double now = 0;
  SlideShow show({728, 400}, std::make_unique<FakeSlides>(&slides), nullptr,
                 [&now] { return now; });
  EXPECT_TRUE(show.Tick());
  for (double at : {10000.0, 20000.0, 30000.0}) {
    now = at;
    EXPECT_TRUE(show.Tick());
    EXPECT_FALSE(show.Tick());
    EXPECT_EQ(show.SlideRect().right, 100);
  }
  EXPECT_EQ(show.period(), 3u);
}

// The slide sits at the bottom-left corner and is cut at the right edge:
// a 2x slide of 1456 x 600 decoded at 0.5 is shown 728 x 300 with its top
// at 100 of a 728 x 400 area; one wider than the area is cut there.
TEST(SlideShowTest, SlidesSitAtTheBottomLeftAndAreCutAtTheRight) {
  EnsureGdiplus();
  std::vector<ScaledImage> slides = {ResourceImage(kSlide1456x600, 0.5),
                                     ResourceImage(kSlide1456x600, 1.0)};
  double now = 0;
  base::ScopedBrush grey(::CreateSolidBrush(RGB(128, 128, 128)));
  SlideShow show({728, 400}, std::make_unique<FakeSlides>(&slides), grey.Get(),
                 [&now] { return now; });
  ASSERT_EQ(slides[0].Width(), 728);
  ASSERT_EQ(slides[0].Height(), 300);
  RECT at = show.SlideRect();
  EXPECT_EQ(at.left, 0);
  EXPECT_EQ(at.top, 100);
  EXPECT_EQ(at.right, 728);
  EXPECT_EQ(at.bottom, 400);

  test::TestCanvas canvas(728, 400, kCanvasWhite);
  show.Draw(canvas.dc(), {0, 0, 728, 400});
  EXPECT_EQ(canvas.At(10, 90), RGB(128, 128, 128));  // above: background
  EXPECT_EQ(canvas.At(10, 110), RGB(255, 0, 0));     // the slide's top
  EXPECT_EQ(canvas.At(720, 240), RGB(255, 0, 0));    // half of 600 at 0.5
  EXPECT_EQ(canvas.At(720, 260), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(10, 399), RGB(0, 0, 255));

  now = 10000;
  show.Tick();
  at = show.SlideRect();  // 1456 x 600 at scale 1: cut to 728
  EXPECT_EQ(at.top, -200);
  EXPECT_EQ(at.right, 728);
  test::TestCanvas wide(728, 400, kCanvasWhite);
  show.Draw(wide.dc(), {0, 0, 728, 400});
  EXPECT_EQ(wide.At(10, 90), RGB(255, 0, 0));
  EXPECT_EQ(wide.At(720, 110), RGB(0, 0, 255));
}

}  // namespace
}  // namespace lite
