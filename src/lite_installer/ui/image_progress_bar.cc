/*
 * Paints a standard progress control itself, from a fill image and a track image, optionally over
 * a background picture, while the control keeps the range and position. SetRange and SetPos store
 * values through the control's messages, and SetPos also updates the accessible value.
 * HandleMessage sends painting and printing to PaintTo, which reads the range and position back
 * from the control each time it draws. SetImages only stores the images and invalidates, so the
 * next paint uses them.
 */
#include "lite_installer/ui/image_progress_bar.h"

#include <commctrl.h>

#include "lite_installer/ui/control_geometry.h"
#include "lite_installer/ui/drawing.h"

namespace lite {

// The subclassing and the accessible proxy share the same window handle; the proxy starts as a
// progress bar with an empty name and value.
ImageProgressBar::ImageProgressBar(HWND window)
    : bar_(window), accessible_(window) {
  Attach(window);
  accessible_.Set(kRoleProgressBar, L"", L"");
}

ImageProgressBar::~ImageProgressBar() { Detach(); }

void ImageProgressBar::SetImages(int fill_id, int fill_id_2x, int track_id,
                                 int track_id_2x, bool has_background,
                                 const ScaledImage& background) {
  SetImages(ScaledImage::OfResource(fill_id, fill_id_2x),
            ScaledImage::OfResource(track_id, track_id_2x), has_background,
            background);
}

void ImageProgressBar::SetImages(const ScaledImage& fill,
                                 const ScaledImage& track, bool has_background,
                                 const ScaledImage& background) {
  fill_ = fill;
  track_ = track;
  has_background_ = has_background;
  background_ = background;
  ::InvalidateRect(bar_, nullptr, FALSE);
}

// Low and high are packed into one LPARAM at 16 bits each, so SetRange(20, 30) sends 0x001E0014.
void ImageProgressBar::SetRange(int low, int high) {
  ::SendMessageW(bar_, PBM_SETRANGE, 0,
                 static_cast<LPARAM>((high << 16) | (low & 0xFFFF)));
}

void ImageProgressBar::SetPos(int n) {
  ::SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(n), 0);
  accessible_.SetValueText(n);
}

int ImageProgressBar::GetPos() const {
  return static_cast<int>(::SendMessageW(bar_, PBM_GETPOS, 0, 0));
}

bool ImageProgressBar::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam, LRESULT* result) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      if (dc) {
        RECT client = {};
        ::GetClientRect(window, &client);
        if (has_background_) {
          // The picture and the bar over it reach the screen in one copy.
          PaintBuffered(dc, client, [this](HDC buffer) { PaintTo(buffer); });
        } else {
          PaintTo(dc);
        }
      }
      ::EndPaint(window, &paint);
      *result = 0;
      return true;
    }
    case WM_PRINTCLIENT:
      // PrintWindow and other captures of the bar get our look too.
      PaintTo(reinterpret_cast<HDC>(wparam));
      *result = 0;
      return true;
    // Erasing and colour changes are answered here and dropped, so only the images decide the
    // look.
    case WM_ERASEBKGND:
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR:
      *result = 0;
      return true;
    default:
      return false;
  }
}

void ImageProgressBar::PaintTo(HDC dc) {
  RECT client = {};
  ::GetClientRect(bar_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (has_background_) {
    const POINT origin = PositionInParent(bar_);
    // The background's source point is the bar's offset in its parent, so the part of the picture
    // lying under the bar shows.
    background_.Draw(dc, client.left, client.top, width, height, origin.x,
                     origin.y, width, height);
  }
  PBRANGE range = {};
  ::SendMessageW(bar_, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  const int position = static_cast<int>(::SendMessageW(bar_, PBM_GETPOS, 0, 0));
  const int span = range.iHigh - range.iLow;
  // Integer scaling of the position into the client width: with 292 pixels, range 0..4 and
  // position 3, the fill is 292*3/4 = 219. An empty or reversed range draws no fill.
  int fill = span > 0 ? width * (position - range.iLow) / span : 0;
  if (fill < 0) fill = 0;
  if (fill > width) fill = width;
  if (fill != 0) {
    fill_.Draw(dc, client.left, client.top, fill, height, 0, 0, fill, height);
  }
  if (width > 0 && fill < width) {
    // The track's source x equals its destination x, so the track image stays fixed under the bar
    // and the fill covers it from the left instead of pushing it along.
    track_.Draw(dc, client.left + fill, client.top, width - fill, height,
                client.left + fill, 0, width - fill, height);
  }
}

}  // namespace lite
