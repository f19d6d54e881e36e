// Decodes the welcome screen's pictures on a thread of its own while start-up
// goes on (configuration, checks, the window's creation), so that the window
// finds them ready when it opens.
//
// The pictures are shared, decoded images (ScaledImage): one taken from here
// may be drawn on any thread. A picture that was not asked for, or that the
// thread did not finish in time, is loaded by the caller as usual.
#ifndef LITE_INSTALLER_UI_PICTURE_PRELOADER_H_
#define LITE_INSTALLER_UI_PICTURE_PRELOADER_H_

#include <windows.h>

#include <memory>
#include <vector>

#include "base/worker_thread.h"
#include "lite_installer/ui/main_window_theme.h"
#include "lite_installer/ui/scaled_image.h"

namespace lite {

class PicturePreloader {
 public:
  // How long Take waits for the thread at the most.
  static constexpr DWORD kWaitMs = 5000;

  // Starts decoding `pictures` (resources for the display scale, as
  // ScaledImage::LoadResource chooses them) at once.
  explicit PicturePreloader(std::vector<ImageIds> pictures);
  // Waits for the thread (bounded) so that it never outlives start-up.
  ~PicturePreloader();
  PicturePreloader(const PicturePreloader&) = delete;
  PicturePreloader& operator=(const PicturePreloader&) = delete;

  // The picture `ids`: the preloaded one, or one loaded now.
  ScaledImage Take(ImageIds ids);

  // The welcome screen's pictures that do not depend on the language.
  static std::vector<ImageIds> WelcomePictures();

 private:
  struct Loaded {
    ImageIds ids;
    ScaledImage image;
  };
  // Shared with the thread, which may outlive a preloader that gave up
  // waiting for it.
  struct State {
    std::vector<Loaded> pictures;
  };

  std::shared_ptr<State> state_;
  base::WorkerThread thread_;
  bool joined_ = false;
};

// The picture `ids` from `preloader` when there is one, else loaded now.
ScaledImage TakePicture(PicturePreloader* preloader, ImageIds ids);

}  // namespace lite

#endif  // LITE_INSTALLER_UI_PICTURE_PRELOADER_H_
