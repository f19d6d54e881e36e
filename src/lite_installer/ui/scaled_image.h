// A decoded PNG or JPEG image (GDI+) with the scale at which it is shown.
//
// Copies share one decoded image through an atomic reference count; the
// last holder disposes of it, so a copy may be handed to another thread.
// The scale is display pixels per image pixel: a 2x image shown at display
// scale 1.5 has scale 0.75. An empty holder has size 0 x 0 and draws
// nothing.
#ifndef LITE_INSTALLER_UI_SCALED_IMAGE_H_
#define LITE_INSTALLER_UI_SCALED_IMAGE_H_

#include <windows.h>

#include <objidl.h>

namespace lite {

class ScaledImage {
 public:
  ScaledImage();
  ScaledImage(const ScaledImage& other);
  ScaledImage& operator=(const ScaledImage& other);
  ScaledImage(ScaledImage&& other) noexcept;
  ScaledImage& operator=(ScaledImage&& other) noexcept;
  ~ScaledImage();

  // Loads image `id` of the program's resources for the display scale:
  // `id_2x` (when not 0) unless the scale is exactly 1. A missing resource
  // fails without a log line.
  bool LoadResource(int id, int id_2x);
  // A new image loaded with LoadResource; empty when that failed.
  static ScaledImage OfResource(int id, int id_2x);
  // Loads image `id` with scale ScaleFactor() / `divisor`.
  bool LoadResourceAt(int id, double divisor);
  // Decodes `stream` (kept referenced by the image) and shows it at
  // `scale`; on failure the previous image stays.
  bool FromStream(IStream* stream, double scale);
  // A copy of `bitmap` (not taken over) at scale 1.
  bool FromBitmap(HBITMAP bitmap);

  // The display size: the image's pixels times the scale, truncated.
  int Width() const;
  int Height() const;
  bool IsEmpty() const { return shared_ == nullptr; }
  double scale() const { return scale_; }

  // Draws the source rectangle onto the destination rectangle; all values
  // are display pixels (the source is divided by the scale).
  void Draw(HDC dc, int x, int y, int width, int height, int src_x, int src_y,
            int src_width, int src_height) const;

 private:
  struct Shared;

  // Takes over one reference to `shared` (may be null).
  void Assign(Shared* shared, double scale);

  Shared* shared_ = nullptr;
  double scale_ = 1.0;
};

}  // namespace lite

#endif  // LITE_INSTALLER_UI_SCALED_IMAGE_H_
