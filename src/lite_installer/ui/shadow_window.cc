#include "lite_installer/ui/shadow_window.h"

#include "base/scoped_gdi.h"
#include "lite_installer/ui/layered_canvas.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/ui_metrics.h"
#include "lite_installer/ui_language.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace {

// Images of the main window's shadow.
constexpr int kTopLeftImage = 125;
constexpr int kTopRightImage = 126;
constexpr int kBottomRightImage = 127;
constexpr int kBottomLeftImage = 128;
constexpr int kLeftImage = 129;
constexpr int kTopImage = 130;
constexpr int kRightImage = 131;
constexpr int kBottomImage = 132;

// The main window's shadow in units: how far it reaches out, and the size
// of its corners.
constexpr int kMainMargin = 8;
constexpr int kMainCorner = 16;

// Image `id` stretched over `rect`. The pieces are drawn at their own
// pixel size first (scale 1, an exact copy) and stretched by the canvas,
// so that the one-pixel edges keep their alpha along their whole length.
void DrawStretched(LayeredCanvas* canvas, int id, const RECT& rect) {
  ScaledImage image;
  if (!image.LoadResourceAt(id, ScaleFactor())) return;
  LayeredCanvas piece(image.Width(), image.Height());
  if (!piece.IsValid()) return;
  image.Draw(piece.dc(), 0, 0, image.Width(), image.Height(), 0, 0,
             image.Width(), image.Height());
  canvas->Stretch(piece, rect);
}

}  // namespace

ShadowWindow::ShadowWindow(HWND window, const RECT& margins)
    : window_(window), margins_(margins) {}

void ShadowWindow::Follow(HWND shadowed) const {
  if (!window_.IsValid()) return;
  RECT rect;
  if (!::GetWindowRect(shadowed, &rect)) return;
  ::MoveWindow(window_.Get(), rect.left - margins_.left,
               rect.top - margins_.top,
               rect.right - rect.left + margins_.left + margins_.right,
               rect.bottom - rect.top + margins_.top + margins_.bottom, TRUE);
}

void PaintMainShadow(LayeredCanvas* canvas, int width, int height, int margin,
                     int corner) {
  const int w = width;
  const int h = height;
  const int m = margin;
  const int d = corner;
  DrawStretched(canvas, kTopLeftImage, {0, 0, d, d});
  DrawStretched(canvas, kTopImage, {d, 0, w, m});
  DrawStretched(canvas, kTopRightImage, {w, 0, w + d, d});
  DrawStretched(canvas, kRightImage, {w + m, d, w + d, h});
  DrawStretched(canvas, kBottomRightImage, {w, h, w + d, h + d});
  DrawStretched(canvas, kBottomImage, {d, h + m, w, h + d});
  DrawStretched(canvas, kBottomLeftImage, {0, h, d, h + d});
  DrawStretched(canvas, kLeftImage, {0, d, m, h});
}

ShadowWindow MainShadow(HWND shadowed) {
  RECT rect;
  if (!::GetWindowRect(shadowed, &rect)) return ShadowWindow();
  const int m = Scale(kMainMargin);
  const int d = Scale(kMainCorner);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HWND window = ::CreateWindowExW(
      WS_EX_LAYERED, L"STATIC", nullptr, WS_POPUPWINDOW | WS_VISIBLE,
      rect.left - m, rect.top - m, width + d, height + d, shadowed, nullptr,
      ::GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    PLOG(ERROR) << "Failed to create the main window's shadow.";
    return ShadowWindow();
  }
  ShadowWindow shadow(window, {m, m, d - m, d - m});
  LayeredCanvas canvas(width + d, height + d);
  if (canvas.IsValid()) {
    PaintMainShadow(&canvas, width, height, m, d);
    // The shadow, owned by the window, lies above it: the corners' inner
    // quarters would darken the window's own corners.
    canvas.Clear({m, m, m + width, m + height});
    canvas.Show(window, nullptr);
  }
  return shadow;
}

void PaintPanelShadow(LayeredCanvas* canvas, const ScaledImage& panel,
                      const RECT& margins, SIZE dialog_size) {
  const int w = canvas->width();
  const int h = canvas->height();
  const int e = w / 2;
  const int f = h / 2;
  const int image_width = panel.Width();
  const int image_height = panel.Height();
  HDC dc = canvas->dc();
  panel.Draw(dc, 0, 0, e, f, 0, 0, e, f);
  panel.Draw(dc, e, 0, w - e, f, image_width - (w - e), 0, w - e, f);
  panel.Draw(dc, 0, f, e, h - f, 0, image_height - (h - f), e, h - f);
  panel.Draw(dc, e, f, w - e, h - f, image_width - (w - e),
             image_height - (h - f), w - e, h - f);
  // The dialog covers its own area; less one pixel each way, so that the
  // panel's edge under the dialog's last row and column stays.
  canvas->Clear({margins.left, margins.top, margins.left + dialog_size.cx - 1,
                 margins.top + dialog_size.cy - 1});
}

ShadowWindow PanelShadow(HWND shadowed, const ScaledImage& panel,
                         const RECT& margins) {
  HWND window = ::CreateWindowExW(
      WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT, L"Static", nullptr,
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_SYSMENU, 0, 0, 0,
      0, shadowed, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    PLOG(ERROR) << "Failed to create a dialog's shadow.";
    return ShadowWindow();
  }
  ShadowWindow shadow(window, margins);
  base::ScopedGetDc screen(nullptr);
  if (!screen.IsValid() || ::GetDeviceCaps(screen.Get(), BITSPIXEL) < 32) {
    return shadow;  // no per-pixel alpha to show it with
  }
  RECT rect;
  if (!::GetWindowRect(shadowed, &rect)) return shadow;
  const SIZE dialog_size = {rect.right - rect.left, rect.bottom - rect.top};
  LayeredCanvas canvas(dialog_size.cx + margins.left + margins.right,
                       dialog_size.cy + margins.top + margins.bottom);
  if (!canvas.IsValid()) return shadow;
  PaintPanelShadow(&canvas, panel, margins, dialog_size);
  POINT position = {rect.left - margins.left, rect.top - margins.top};
  canvas.Show(window, &position);
  return shadow;
}

}  // namespace lite
