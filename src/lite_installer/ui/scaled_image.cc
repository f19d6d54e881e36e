#include "lite_installer/ui/scaled_image.h"

#include <windows.h>

#include <objbase.h>
// GDI+ headers expect min/max.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "base/scoped_com.h"
#include "base/scoped_gdi.h"
#include "lite_installer/ui_language.h"
#include "lite_util/logging/log_message.h"

namespace lite {

namespace gp = Gdiplus::DllExports;

namespace {

struct GraphicsTraits {
  static Gdiplus::GpGraphics* InvalidValue() { return nullptr; }
  static bool IsValid(Gdiplus::GpGraphics* graphics) {
    return graphics != nullptr;
  }
  void Free(Gdiplus::GpGraphics* graphics) const {
    gp::GdipDeleteGraphics(graphics);
  }
};
using ScopedGraphics =
    base::ScopedGeneric<Gdiplus::GpGraphics*, GraphicsTraits>;

}  // namespace

struct ScaledImage::Shared {
  explicit Shared(Gdiplus::GpImage* decoded) : image(decoded) {
    gp::GdipGetImageWidth(image, &width);
    gp::GdipGetImageHeight(image, &height);
  }
  ~Shared() { gp::GdipDisposeImage(image); }

  Gdiplus::GpImage* image;
  UINT width = 0;
  UINT height = 0;
  std::atomic<int> references{1};
};

namespace {

// A stream over a copy of resource `id`'s bytes, the copy freed with the
// stream; null when the resource is missing or the copy cannot be made.
base::ScopedComPtr<IStream> Load(int id) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = resource ? ::SizeofResource(module, resource) : 0;
  base::ScopedComPtr<IStream> stream;
  if (bytes && size) {
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    void* target = copy ? ::GlobalLock(copy) : nullptr;
    if (target) {
      std::memcpy(target, bytes, size);
      ::GlobalUnlock(copy);
      if (FAILED(::CreateStreamOnHGlobal(copy, TRUE, stream.Receive()))) {
        stream.Reset();
        ::GlobalFree(copy);
      }
    } else if (copy) {
      ::GlobalFree(copy);
    }
  }
  if (!stream.IsValid()) {
    PLOG(ERROR) << "Failed to create the resource " << id << " stream";
  }
  return stream;
}

// The decoded image of `stream`, null when it cannot be decoded.
Gdiplus::GpImage* Load(IStream* stream) {
  Gdiplus::GpImage* image = nullptr;
  if (!stream ||
      gp::GdipLoadImageFromStreamICM(stream, &image) != Gdiplus::Ok) {
    PLOG(ERROR) << "Failed to load a bitmap";
    return nullptr;
  }
  return image;
}

// A GDI+ bitmap made from a copy of `bitmap`.
Gdiplus::GpImage* ResourceBitmap(HBITMAP bitmap) {
  base::ScopedBitmap copy(static_cast<HBITMAP>(
      ::CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE)));
  if (!copy.IsValid()) {
    PLOG(ERROR) << "Failed to construct a ResourceBitmap from HBITMAP";
    return nullptr;
  }
  Gdiplus::GpBitmap* result = nullptr;
  if (gp::GdipCreateBitmapFromHBITMAP(copy.Get(), nullptr, &result) !=
      Gdiplus::Ok) {
    return nullptr;
  }
  return result;
}

}  // namespace

ScaledImage::ScaledImage() = default;

ScaledImage::ScaledImage(const ScaledImage& other)
    : shared_(other.shared_), scale_(other.scale_) {
  if (shared_) shared_->references.fetch_add(1, std::memory_order_relaxed);
}

ScaledImage& ScaledImage::operator=(const ScaledImage& other) {
  if (this != &other) {
    if (other.shared_) {
      other.shared_->references.fetch_add(1, std::memory_order_relaxed);
    }
    Assign(other.shared_, other.scale_);
  }
  return *this;
}

ScaledImage::ScaledImage(ScaledImage&& other) noexcept
    : shared_(std::exchange(other.shared_, nullptr)),
      scale_(std::exchange(other.scale_, 1.0)) {}

ScaledImage& ScaledImage::operator=(ScaledImage&& other) noexcept {
  if (this != &other) {
    const double scale = std::exchange(other.scale_, 1.0);
    Assign(std::exchange(other.shared_, nullptr), scale);
  }
  return *this;
}

ScaledImage::~ScaledImage() { Assign(nullptr, 1.0); }

void ScaledImage::Assign(Shared* shared, double scale) {
  Shared* old = std::exchange(shared_, shared);
  scale_ = scale;
  if (old && old->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete old;
  }
}

ScaledImage ScaledImage::OfResource(int id, int id_2x) {
  ScaledImage image;
  image.LoadResource(id, id_2x);
  return image;
}

bool ScaledImage::LoadResource(int id, int id_2x) {
  const double scale = ScaleFactor();
  const bool use_2x = scale != 1.0 && id_2x != 0;
  const int chosen = use_2x ? id_2x : id;
  if (!::FindResourceW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(chosen),
                       RT_RCDATA)) {
    return false;
  }
  return LoadResourceAt(chosen, use_2x ? 2.0 : 1.0);
}

bool ScaledImage::LoadResourceAt(int id, double divisor) {
  base::ScopedComPtr<IStream> stream = Load(id);
  if (!stream.IsValid()) return false;
  return FromStream(stream.Get(), ScaleFactor() / divisor);
}

bool ScaledImage::FromStream(IStream* stream, double scale) {
  Gdiplus::GpImage* image = Load(stream);
  if (!image) return false;
  Assign(new Shared(image), scale);
  return true;
}

bool ScaledImage::FromBitmap(HBITMAP bitmap) {
  Gdiplus::GpImage* image = ResourceBitmap(bitmap);
  if (!image) {
    Assign(nullptr, 1.0);
    return false;
  }
  Assign(new Shared(image), 1.0);
  return true;
}

int ScaledImage::Width() const {
  return shared_ ? static_cast<int>(shared_->width * scale_) : 0;
}

int ScaledImage::Height() const {
  return shared_ ? static_cast<int>(shared_->height * scale_) : 0;
}

void ScaledImage::Draw(HDC dc, int x, int y, int width, int height, int src_x,
                       int src_y, int src_width, int src_height) const {
  if (!shared_ || !(scale_ > 0)) return;
  Gdiplus::GpGraphics* created = nullptr;
  if (gp::GdipCreateFromHDC(dc, &created) != Gdiplus::Ok) return;
  ScopedGraphics graphics(created);
  // Scaled drawing samples the source around each destination pixel, and
  // the system leaves out destination pixels whose samples fall outside the
  // source rectangle: a part drawn at some positions lost its first row or
  // column (a seam of what lay below). So a part is drawn with a margin of
  // the picture around it where the picture has one, clipped to its
  // rectangle. A whole picture has no margin and is drawn as it is: clipping
  // or a source beyond the picture would take the system's slow path
  // (hundreds of milliseconds for the welcome background).
  static constexpr int kMargin = 2;
  const auto margin = [](int room) { return std::clamp(room, 0, kMargin); };
  const int left = margin(src_x);
  const int top = margin(src_y);
  const int right = margin(Width() - src_x - src_width);
  const int bottom = margin(Height() - src_y - src_height);
  const bool margins = left || top || right || bottom;
  if (margins) {
    gp::GdipSetClipRectI(graphics.Get(), x, y, width, height,
                         Gdiplus::CombineModeReplace);
  }
  const auto real = [](double value) {
    return static_cast<Gdiplus::REAL>(value);
  };
  gp::GdipDrawImageRectRect(
      graphics.Get(), shared_->image, real(x - left), real(y - top),
      real(width + left + right), real(height + top + bottom),
      real((src_x - left) / scale_), real((src_y - top) / scale_),
      real((src_width + left + right) / scale_),
      real((src_height + top + bottom) / scale_), Gdiplus::UnitPixel, nullptr,
      nullptr, nullptr);
}

}  // namespace lite
