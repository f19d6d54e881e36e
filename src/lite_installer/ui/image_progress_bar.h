// A progress bar (a msctls_progress32 control) painted from two images:
// the fill up to the position, the track from there to the right end,
// optionally over the picture behind it. Screen readers hear its position
// as a percentage.
#ifndef LITE_INSTALLER_UI_IMAGE_PROGRESS_BAR_H_
#define LITE_INSTALLER_UI_IMAGE_PROGRESS_BAR_H_

#include <windows.h>

#include "lite_installer/ui/accessible_proxy.h"
#include "lite_installer/ui/scaled_image.h"
#include "lite_installer/ui/window_base.h"

namespace lite {

class ImageProgressBar : public WindowBase {
 public:
  explicit ImageProgressBar(HWND window);
  ~ImageProgressBar() override;

  // The images from resources for the display scale; `background` is used
  // only when `has_background`.
  void SetImages(int fill_id, int fill_id_2x, int track_id, int track_id_2x,
                 bool has_background, const ScaledImage& background);
  // The same with images already loaded.
  void SetImages(const ScaledImage& fill, const ScaledImage& track,
                 bool has_background, const ScaledImage& background);

  void SetRange(int low, int high);
  // Moves the bar and tells screen readers the new value ("50%").
  void SetPos(int n);
  int GetPos() const;

  AccessibleProxy& accessible() { return accessible_; }

 protected:
  bool HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                     LRESULT* result) override;

 private:
  // Paints the client area into `dc`.
  void PaintTo(HDC dc);

  HWND bar_;
  AccessibleProxy accessible_;
  bool has_background_ = false;
  ScaledImage background_;
  ScaledImage fill_;
  ScaledImage track_;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_IMAGE_PROGRESS_BAR_H_
