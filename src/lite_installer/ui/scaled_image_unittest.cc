#include "lite_installer/ui/scaled_image.h"

#include <windows.h>

#include <optional>
#include <string>

#include "base/scoped_gdi.h"
#include "gtest/gtest.h"
#include "lite_installer/installer_command_line.h"
#include "lite_installer/installer_switches.h"
#include "lite_installer/ui_language.h"
#include "test/support/image_canvas.h"
#include "test/support/recording_logger.h"

namespace lite {
namespace {

constexpr int kQuadrants = 9001;  // 8 x 8: red, green / blue, clear
constexpr int kNotAnImage = 9002;
constexpr int kMissing = 9099;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

ScaledImage Quadrants(double scale) {
  EnsureGdiplus();
  return ResourceImage(kQuadrants, scale);
}

TEST(ScaledImageTest, SizesAreImagePixelsTimesScaleTruncated) {
  const struct {
    double scale;
    int size;
  } cases[] = {{1.0, 8}, {1.25, 10}, {2.0, 16}, {0.75, 6}, {1.3, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    ScaledImage image = Quadrants(c.scale);
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Width(), c.size);
    EXPECT_EQ(image.Height(), c.size);
  }
  ScaledImage empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
}

// Whole image and one quadrant (the source in display pixels), at three
// scales; points are taken inside each region, away from blended edges.
TEST(ScaledImageTest, DrawsTheSourceRectangleDividedByTheScale) {
  for (double scale : {1.0, 1.25, 2.0}) {
    SCOPED_TRACE(scale);
    ScaledImage image = Quadrants(scale);
    const int size = image.Width();
    const int half = size / 2;
    {
      test::TestCanvas canvas(40, 40, kCanvasWhite);
      image.Draw(canvas.dc(), 0, 0, size, size, 0, 0, size, size);
      EXPECT_EQ(canvas.At(half / 2, half / 2), kRed);
      EXPECT_EQ(canvas.At(half + half / 2, half / 2), kGreen);
      EXPECT_EQ(canvas.At(half / 2, half + half / 2), kBlue);
      EXPECT_EQ(canvas.At(half + half / 2, half + half / 2), kBackground);
      EXPECT_EQ(canvas.At(size + 2, size + 2), kBackground);
    }
    {
      // The top-right quadrant only, shown at (10, 10).
      test::TestCanvas canvas(40, 40, kCanvasWhite);
      image.Draw(canvas.dc(), 10, 10, half, half, half, 0, half, half);
      EXPECT_EQ(canvas.At(10 + half / 2, 10 + half / 2), kGreen);
      EXPECT_EQ(canvas.At(5, 5), kBackground);
      EXPECT_EQ(canvas.At(10 + half + 3, 10 + half / 2), kBackground);
    }
  }
}

// A part of a picture that starts between two image pixels (a link at an
// odd place over the welcome background, an opaque JPEG, at scale 1.5)
// covers its whole rectangle: no seam of what lay below along its first
// row or column.
TEST(ScaledImageTest, PartAtAFractionalSourceLeavesNoSeam) {
  ScaledImage background = ResourceImage(1006, 1.5);
  ASSERT_FALSE(background.IsEmpty());
  for (int src : {672, 673, 674}) {
    SCOPED_TRACE(src);
    test::TestCanvas canvas(20, 20, kCanvasWhite);
    background.Draw(canvas.dc(), 2, 2, 10, 10, src, 79, 10, 10);
    for (int i = 2; i < 12; ++i) {
      EXPECT_NE(canvas.At(2, i), kBackground) << "column 0, row " << i;
      EXPECT_NE(canvas.At(i, 2), kBackground) << "row 0, column " << i;
      EXPECT_NE(canvas.At(11, i), kBackground) << "last column, row " << i;
    }
    EXPECT_EQ(canvas.At(1, 5), kBackground);
    EXPECT_EQ(canvas.At(12, 5), kBackground);
  }
}

TEST(ScaledImageTest, CopiesShareTheImageAndOutliveTheOriginal) {
  ScaledImage copy;
  {
    ScaledImage original = Quadrants(2.0);
    copy = original;
    ScaledImage moved = std::move(original);
    EXPECT_TRUE(original.IsEmpty());
    EXPECT_EQ(moved.Width(), 16);
  }
  ASSERT_EQ(copy.Width(), 16);
  test::TestCanvas canvas(20, 20, kCanvasWhite);
  copy.Draw(canvas.dc(), 0, 0, 16, 16, 0, 0, 16, 16);
  EXPECT_EQ(canvas.At(4, 4), kRed);
}

TEST(ScaledImageTest, FromBitmapCopiesTheBitmapAtScaleOne) {
  EnsureGdiplus();
  test::TestCanvas source(6, 3, kCanvasWhite);
  RECT left = {0, 0, 3, 3};
  base::ScopedBrush blue(::CreateSolidBrush(kBlue));
  ::FillRect(source.dc(), &left, blue.Get());
  // The canvas keeps its bitmap: the image holds a copy.
  HBITMAP bitmap =
      static_cast<HBITMAP>(::GetCurrentObject(source.dc(), OBJ_BITMAP));
  ScaledImage image;
  ASSERT_TRUE(image.FromBitmap(bitmap));
  EXPECT_EQ(image.Width(), 6);
  EXPECT_EQ(image.Height(), 3);
  ::FillRect(source.dc(), &left,
             static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  test::TestCanvas canvas(10, 10, kCanvasWhite);
  image.Draw(canvas.dc(), 0, 0, 6, 3, 0, 0, 6, 3);
  EXPECT_EQ(canvas.At(1, 1), kBlue);
  EXPECT_EQ(canvas.At(4, 1), kBackground);

  RecordingLogger* logger = RecordingLogger::Install();
  EXPECT_FALSE(image.FromBitmap(nullptr));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_TRUE(logger->Has("Failed to construct a ResourceBitmap from HBITMAP"));
  SetLogger(nullptr);
}

// Missing and undecodable images: the holder keeps what it had (or stays
// empty), draws nothing, and the failure is logged under "Load".
TEST(ScaledImageTest, BadImagesDrawNothingAndAreLogged) {
  EnsureGdiplus();
  RecordingLogger* logger = RecordingLogger::Install();
  ScaledImage image;
  EXPECT_FALSE(image.LoadResourceAt(kMissing, 1.0));
  EXPECT_TRUE(logger->Has("Failed to create the resource 9099 stream"));
  EXPECT_FALSE(image.LoadResourceAt(kNotAnImage, 1.0));
  EXPECT_TRUE(logger->Has("Failed to load a bitmap"));
  EXPECT_TRUE(image.IsEmpty());
  for (const LogRecord& record : logger->Records()) {
    EXPECT_STREQ(record.function, "Load");
    EXPECT_EQ(record.severity, LOG_ERROR);
  }
  test::TestCanvas canvas(10, 10, kCanvasWhite);
  image.Draw(canvas.dc(), 0, 0, 10, 10, 0, 0, 10, 10);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.At(x, x), kBackground);

  // LoadResource fails quietly on a missing image.
  const size_t logged = logger->Records().size();
  EXPECT_FALSE(image.LoadResource(kMissing, kMissing));
  EXPECT_EQ(logger->Records().size(), logged);

  // A failed decode keeps the previous image.
  image = Quadrants(1.0);
  EXPECT_FALSE(image.LoadResourceAt(kNotAnImage, 1.0));
  EXPECT_EQ(image.Width(), 8);
  SetLogger(nullptr);
}

// Run at the screen's scale and, as a second entry, with
// --force-device-scale-factor=1.5: a 2x id is used unless the scale is 1.
TEST(ScaledImageTest, LoadResourceChoosesTheImageForTheDisplayScale) {
  EnsureGdiplus();
  const double scale = ScaleFactor();
  const std::string forced =
      InstallerCommandLine::ForCurrentProcess().GetSwitchValueASCII(
          switches::kForceDeviceScaleFactor);
  if (!forced.empty()) {
    ASSERT_EQ(scale, ParseLeadingDouble(forced));
  }
  ScaledImage image;
  ASSERT_TRUE(image.LoadResource(kQuadrants, 0));
  EXPECT_EQ(image.scale(), scale);
  EXPECT_EQ(image.Width(), static_cast<int>(8 * scale));

  ASSERT_TRUE(image.LoadResourceAt(kQuadrants, 2.0));
  EXPECT_EQ(image.scale(), scale / 2);

  // Only the 2x id holds an image: found unless the scale is 1.
  EXPECT_EQ(image.LoadResource(kMissing, kQuadrants), scale != 1.0);
  if (scale != 1.0) {
    EXPECT_EQ(image.Width(), static_cast<int>(8 * scale / 2));
  }
}

// The program's logo and welcome background (linked into this test) at
// the display scale of the run: 1, 1.5 and 2 are CTest entries of their own.
TEST(ScaledImageTest, LoadResourceShowsTheProgramsImagesAtTheDisplayScale) {
  EnsureGdiplus();
  const double scale = ScaleFactor();
  ScaledImage logo;
  ASSERT_TRUE(logo.LoadResource(1003, 1015));
  ScaledImage background;
  ASSERT_TRUE(background.LoadResource(1006, 0));
  if (scale == 1.0) {
    EXPECT_EQ(logo.Width(), 212);
    EXPECT_EQ(logo.Height(), 38);
  } else {
    EXPECT_EQ(logo.scale(), scale / 2);  // the 2x logo, 424 x 76
    EXPECT_EQ(logo.Width(), static_cast<int>(424 * scale / 2));
  }
  if (scale == 1.5) {
    EXPECT_EQ(logo.Width(), 318);
    EXPECT_EQ(logo.Height(), 57);
  }
  // No 2x background: the 1x picture is magnified.
  EXPECT_EQ(background.scale(), scale);
  EXPECT_EQ(background.Width(), static_cast<int>(728 * scale));
  EXPECT_EQ(background.Height(), static_cast<int>(400 * scale));
  if (scale == 2.0) {
    EXPECT_EQ(background.Width(), 1456);
    EXPECT_EQ(background.Height(), 800);
  }
}

}  // namespace
}  // namespace lite
