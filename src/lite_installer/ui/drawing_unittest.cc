#include "lite_installer/ui/drawing.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "base/scoped_gdi.h"
#include "base/scoped_window.h"
#include "gtest/gtest.h"
#include "lite_installer/ui/layered_canvas.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/ui_environment.h"
#include "lite_installer/ui/ui_metrics.h"

namespace lite {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb RgbAt(const LayeredCanvas& canvas, int x, int y) {
  uint32_t pixel = canvas.Pixel(x, y);
  return {static_cast<int>((pixel >> 16) & 0xFF),
          static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

int Distance(const Rgb& a, const Rgb& b) {
  return std::max(
      {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

void Fill(const LayeredCanvas& canvas, const RECT& rect, COLORREF colour) {
  base::ScopedBrush brush(::CreateSolidBrush(colour));
  ::FillRect(canvas.dc(), &rect, brush.Get());
}

constexpr Rgb kBackground = {40, 80, 200};
constexpr COLORREF kBackgroundColour = RGB(40, 80, 200);
constexpr Rgb kText = {250, 250, 10};
constexpr COLORREF kTextColour = RGB(250, 250, 10);

// Text fully covering a pixel at `opacity` over kBackground.
Rgb Blended(int opacity) {
  auto channel = [opacity](int text, int background) {
    return (text * opacity + background * (255 - opacity) + 127) / 255;
  };
  return {channel(kText.r, kBackground.r), channel(kText.g, kBackground.g),
          channel(kText.b, kBackground.b)};
}

// Large strokes, so that some pixels are covered by the text in full.
base::ScopedFont LargeFont() { return CreateFontAt(L"Arial", 48, false, 1.0); }

TEST(AlphaTextTest, BlendsTheTextAtItsOpacity) {
  // AlphaBlend's per-channel arithmetic rounds (Windows approximates the
  // division by 255 with shifts): 2 levels cover that, while a wrong
  // opacity, a blend with black or white, or text painted opaque is tens
  // of levels off.
  constexpr int kTolerance = 2;
  base::ScopedFont font = LargeFont();
  for (int opacity : {184, 255, 0}) {
    SCOPED_TRACE(opacity);
    LayeredCanvas canvas(160, 80);
    ASSERT_TRUE(canvas.IsValid());
    Fill(canvas, {0, 0, 160, 80}, kBackgroundColour);
    const RECT rect = {10, 5, 150, 75};
    AlphaText(canvas.dc(), rect, L"IHI", font.Get(), kTextColour,
              static_cast<BYTE>(opacity), DT_LEFT | DT_TOP);

    const Rgb full = Blended(opacity);
    int most_changed = 0;
    Rgb strongest = kBackground;
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 160; ++x) {
        const Rgb pixel = RgbAt(canvas, x, y);
        const bool inside = x >= rect.left && x < rect.right && y >= rect.top &&
                            y < rect.bottom;
        if (!inside) {
          ASSERT_EQ(Distance(pixel, kBackground), 0) << x << "," << y;
          continue;
        }
        // No pixel goes past the fully covered colour.
        ASSERT_LE(Distance(pixel, kBackground),
                  Distance(full, kBackground) + kTolerance)
            << x << "," << y;
        int changed = Distance(pixel, kBackground);
        if (changed > most_changed) {
          most_changed = changed;
          strongest = pixel;
        }
      }
    }
    EXPECT_LE(Distance(strongest, full), kTolerance)
        << strongest.r << "," << strongest.g << "," << strongest.b;
    // Where no text was drawn the background stays (the corner of the
    // rectangle beyond the three letters).
    EXPECT_LE(Distance(RgbAt(canvas, 148, 73), kBackground), 1);
  }
}

TEST(AlphaTextTest, WrapsAtWordsAlways) {
  base::ScopedFont font = LargeFont();
  LayeredCanvas canvas(100, 200);
  Fill(canvas, {0, 0, 100, 200}, kBackgroundColour);
  // Each word fits, the two do not: the second goes to a second line.
  AlphaText(canvas.dc(), {0, 0, 100, 200}, L"II HH", font.Get(), kTextColour,
            255, DT_LEFT | DT_TOP);
  TEXTMETRICW metrics = {};
  {
    base::ScopedSelectObject selected(canvas.dc(), font.Get());
    ::GetTextMetricsW(canvas.dc(), &metrics);
  }
  bool second_line = false;
  for (int y = metrics.tmHeight; y < 2 * metrics.tmHeight && !second_line;
       ++y) {
    for (int x = 0; x < 100; ++x) {
      if (Distance(RgbAt(canvas, x, y), kBackground) > 0) second_line = true;
    }
  }
  EXPECT_TRUE(second_line);
}

// A picture whose pixel (x, y) is RGB(x, y, 77): where a part of it came
// from shows in its colours.
ScaledImage CoordinatePicture(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  base::ScopedBitmap bitmap(
      ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[y * width + x] = 0xFF000000u | (x << 16) | (y << 8) | 77;
    }
  }
  ScaledImage picture;
  picture.FromBitmap(bitmap.Get());
  return picture;
}

class DrawOverBackgroundTest : public testing::Test {
 protected:
  UserInterfaceEnvironment environment_;  // GDI+ for the picture
};

TEST_F(DrawOverBackgroundTest, DrawsThePictureUnderTheItemThenItsText) {
  ScaledImage background = CoordinatePicture(200, 100);
  ASSERT_EQ(background.Width(), 200);
  base::ScopedWindow parent(::CreateWindowExW(
      0, L"Static", nullptr, WS_POPUP, 300, 200, 200, 100, nullptr, nullptr,
      ::GetModuleHandleW(nullptr), nullptr));
  HWND item = ::CreateWindowExW(0, L"Static", L"", WS_CHILD, 30, 20, 50, 30,
                                parent.Get(), nullptr,
                                ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(item, nullptr);
  base::ScopedFont font = LargeFont();

  // The item's own picture: its rectangle in its own coordinates.
  LayeredCanvas canvas(50, 30);
  DrawOverBackground(canvas.dc(), {0, 0, 50, 30}, item, font.Get(), kTextColour,
                     255, background, DT_LEFT | DT_TOP);
  // GDI+ may smooth a 1:1 copy by half a pixel: 1 level of the gradient.
  const struct {
    int x, y;
    Rgb expected;
  } kPoints[] = {
      {0, 0, {30, 20, 77}},   {49, 0, {79, 20, 77}},  {0, 29, {30, 49, 77}},
      {49, 29, {79, 49, 77}}, {25, 15, {55, 35, 77}},
  };
  for (const auto& p : kPoints) {
    EXPECT_LE(Distance(RgbAt(canvas, p.x, p.y), p.expected), 1)
        << p.x << "," << p.y;
  }

  // With a text, the text goes over the picture.
  ::SetWindowTextW(item, L"IHI");
  LayeredCanvas with_text(50, 30);
  DrawOverBackground(with_text.dc(), {0, 0, 50, 30}, item, font.Get(),
                     kTextColour, 255, background, DT_LEFT | DT_TOP);
  int text_pixels = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 50; ++x) {
      if (Distance(RgbAt(with_text, x, y), kText) <= 2) ++text_pixels;
    }
  }
  EXPECT_GT(text_pixels, 0);

  // No picture: only the text, over what the target showed.
  LayeredCanvas bare(50, 30);
  Fill(bare, {0, 0, 50, 30}, kBackgroundColour);
  DrawOverBackground(bare.dc(), {0, 0, 50, 30}, item, font.Get(), kTextColour,
                     255, ScaledImage(), DT_LEFT | DT_TOP);
  EXPECT_EQ(Distance(RgbAt(bare, 49, 29), kBackground), 0);
}

TEST(PaintBufferedTest, PaintsOnlyThroughTheBuffer) {
  LayeredCanvas target(60, 40);
  ASSERT_TRUE(target.IsValid());
  Fill(target, {0, 0, 60, 40}, RGB(1, 2, 3));
  const RECT rect = {10, 5, 40, 25};
  int painter_calls = 0;
  PaintBuffered(target.dc(), rect, [&](HDC buffer) {
    ++painter_calls;
    EXPECT_NE(buffer, target.dc());
    // In the target's coordinates, and larger than the rectangle: only
    // the rectangle reaches the target.
    base::ScopedBrush fill(::CreateSolidBrush(RGB(200, 100, 50)));
    RECT everything = {0, 0, 60, 40};
    ::FillRect(buffer, &everything, fill.Get());
    base::ScopedBrush mark(::CreateSolidBrush(RGB(0, 255, 0)));
    RECT corner = {10, 5, 11, 6};
    ::FillRect(buffer, &corner, mark.Get());
    // Nothing reached the target yet.
    Rgb now = RgbAt(target, 20, 10);
    EXPECT_EQ(now.r, 1);
  });
  EXPECT_EQ(painter_calls, 1);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const Rgb pixel = RgbAt(target, x, y);
      const bool inside =
          x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      Rgb expected = inside ? Rgb{200, 100, 50} : Rgb{1, 2, 3};
      if (x == 10 && y == 5) expected = {0, 255, 0};
      ASSERT_EQ(Distance(pixel, expected), 0) << x << "," << y;
    }
  }
  // An empty rectangle paints nothing and does not call the painter.
  PaintBuffered(target.dc(), {5, 5, 5, 9}, [&](HDC) { ++painter_calls; });
  EXPECT_EQ(painter_calls, 1);
}

}  // namespace
}  // namespace lite
