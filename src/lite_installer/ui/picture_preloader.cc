#include "lite_installer/ui/picture_preloader.h"

#include <utility>

namespace lite {

namespace {
// Welcome background, Install button, close button, check box glyphs.
constexpr ImageIds kWelcomePictures[] = {
    {1006, 0}, {1007, 0}, {103, 0}, {1002, 0}};
}  // namespace

PicturePreloader::PicturePreloader(std::vector<ImageIds> pictures)
    : state_(std::make_shared<State>()) {
  for (const ImageIds& ids : pictures) state_->pictures.push_back({ids, {}});
  std::shared_ptr<State> state = state_;
  if (!thread_.Start([state] {
        for (Loaded& picture : state->pictures) {
          picture.image.LoadResource(picture.ids.id, picture.ids.id_2x);
        }
      })) {
    // Nothing is preloaded: every Take loads its picture itself.
    state_->pictures.clear();
    joined_ = true;
  }
}

PicturePreloader::~PicturePreloader() {
  if (!joined_) thread_.Join(kWaitMs);
}

ScaledImage PicturePreloader::Take(ImageIds ids) {
  if (!joined_) {
    // A thread that did not finish in time keeps its pictures to itself.
    if (!thread_.Join(kWaitMs)) state_ = std::make_shared<State>();
    joined_ = true;
  }
  for (const Loaded& picture : state_->pictures) {
    if (picture.ids.id == ids.id && picture.ids.id_2x == ids.id_2x &&
        !picture.image.IsEmpty()) {
      return picture.image;
    }
  }
  return ScaledImage::OfResource(ids.id, ids.id_2x);
}

std::vector<ImageIds> PicturePreloader::WelcomePictures() {
  return {std::begin(kWelcomePictures), std::end(kWelcomePictures)};
}

ScaledImage TakePicture(PicturePreloader* preloader, ImageIds ids) {
  return preloader ? preloader->Take(ids)
                   : ScaledImage::OfResource(ids.id, ids.id_2x);
}

}  // namespace lite
