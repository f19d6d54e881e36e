// Soft shadows around the installer's windows: layered windows owned by the
// window they shadow (so they go with it), painted once from images with
// per-pixel alpha and transparent to the mouse where nothing is drawn.
#ifndef LITE_INSTALLER_UI_SHADOW_WINDOW_H_
#define LITE_INSTALLER_UI_SHADOW_WINDOW_H_

#include <windows.h>

#include "base/scoped_window.h"

namespace lite {

class LayeredCanvas;
class ScaledImage;

class ShadowWindow {
 public:
  ShadowWindow() = default;
  // Takes `window`, which extends `margins` (pixels) beyond the shadowed
  // window on each side.
  ShadowWindow(HWND window, const RECT& margins);
  ShadowWindow(ShadowWindow&&) = default;
  ShadowWindow& operator=(ShadowWindow&&) = default;

  HWND hwnd() const { return window_.Get(); }
  const RECT& margins() const { return margins_; }

  // Moves the shadow to `shadowed`'s window rectangle grown by the margins,
  // repainting it.
  void Follow(HWND shadowed) const;

 private:
  base::ScopedWindow window_;
  RECT margins_ = {};
};

// The main window's shadow: 8 units out on every side, its corners 16
// units square, drawn from images 125 to 132 (corners and edges).
ShadowWindow MainShadow(HWND shadowed);
// A dialog's shadow: `margins` (pixels) around it, drawn from `panel` (the
// dialog's panel picture, whose own shadow ends at those margins). Screens
// of fewer than 32 bits per pixel get an empty, invisible shadow.
ShadowWindow PanelShadow(HWND shadowed, const ScaledImage& panel,
                         const RECT& margins);

// The pictures of the two shadows. PaintMainShadow draws the corners and
// edges for a window of `width` x `height` into `dc` (a canvas of
// width + corner x height + corner, `margin` the width of the edges).
void PaintMainShadow(HDC dc, int width, int height, int margin, int corner);
// PaintPanelShadow fills `canvas` from `panel` by quadrants (each corner
// of the picture stays a corner of the canvas) and clears the dialog's own
// area, `dialog_size` at the margins' top-left, to transparent.
void PaintPanelShadow(LayeredCanvas* canvas, const ScaledImage& panel,
                      const RECT& margins, SIZE dialog_size);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_SHADOW_WINDOW_H_
