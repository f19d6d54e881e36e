/*
 * Picks the main window's resource ids and fonts by interface language, and paints the progress
 * screen's background once into a bitmap. Russian gets its own logos and built-in slide, and every
 * other language shares one set. Each link font differs from its text font only in CreateFont's
 * last argument. BuildProgressCanvas reads the layout's size, so the layout must outlive the
 * theme.
 */
#include "lite_installer/ui/main_window_theme.h"

#include "lite_installer/ui/main_window_layout.h"
#include "lite_installer/ui/ui_metrics.h"

namespace lite {

namespace {
constexpr wchar_t kArial[] = L"Arial";
}  // namespace

MainWindowTheme::MainWindowTheme(uint16_t language_id,
                                 const MainWindowLayout& layout)
    : language_id_(language_id),
      layout_(layout),
      white_(::CreateSolidBrush(0xFFFFFF)) {}

ImageIds MainWindowTheme::LightLogo() const {
  return russian() ? ImageIds{1011, 1017} : ImageIds{1003, 1015};
}

ImageIds MainWindowTheme::DarkLogo() const {
  return russian() ? ImageIds{1012, 1018} : ImageIds{1005, 1016};
}

int MainWindowTheme::BuiltInSlide() const { return russian() ? 1010 : 1004; }

base::ScopedFont MainWindowTheme::HeadlineFont() const {
  return CreateFont(kArial, 32, false);
}

base::ScopedFont MainWindowTheme::ButtonFont() const {
  return CreateFont(L"SegoeUI", 15, false);
}

base::ScopedFont MainWindowTheme::TextFont() const {
  return CreateFont(kArial, 12, false);
}

base::ScopedFont MainWindowTheme::LinkFont() const {
  return CreateFont(kArial, 12, true);
}

base::ScopedFont MainWindowTheme::SmallTextFont() const {
  return CreateFont(kArial, 11, false);
}

base::ScopedFont MainWindowTheme::SmallLinkFont() const {
  return CreateFont(kArial, 11, true);
}

ScaledImage MainWindowTheme::BuildProgressCanvas() const {
  ScaledImage canvas;
  // The canvas is in display pixels: Scale of the 728 by 400 layout size.
  const int width = Scale(layout_.Width());
  const int height = Scale(layout_.Height());
  // The bitmap is made compatible with the screen's DC, because a fresh memory DC holds only a
  // one-pixel monochrome bitmap.
  base::ScopedGetDc screen(nullptr);
  base::ScopedMemoryDc dc(::CreateCompatibleDC(screen.Get()));
  base::ScopedBitmap bitmap(
      ::CreateCompatibleBitmap(screen.Get(), width, height));
  // If either GDI object failed, the result is an empty ScaledImage.
  if (!dc.IsValid() || !bitmap.IsValid()) return canvas;
  {
    // The inner scope deselects the bitmap before FromBitmap reads it.
    base::ScopedSelectObject selected(dc.Get(), bitmap.Get());
    const RECT all = {0, 0, width, height};
    ::FillRect(dc.Get(), &all, white_.Get());
    ScaledImage slide;
    slide.LoadResourceAt(BuiltInSlide(), 1.0);
    // The slide is drawn unscaled with its bottom edge on the canvas's bottom; for example, a
    // 300-pixel-high slide on a 400-pixel canvas starts at y 100.
    slide.Draw(dc.Get(), 0, height - slide.Height(), slide.Width(),
               slide.Height(), 0, 0, slide.Width(), slide.Height());
  }
  canvas.FromBitmap(bitmap.Get());
  return canvas;
}

}  // namespace lite
