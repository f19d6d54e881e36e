// Reads the partner package that a partner appends to the end of an MSI
// file, with its signature, between two copies of a GUID marker:
//
//   T           16 bytes  start marker (the GUID, in memory layout)
//   T + 16       4 bytes  Z, the package size (little-endian, not 0)
//   T + 20       Z bytes  the package
//   T + 20 + Z   4 bytes  G, the signature size (little-endian, not 0)
//   T + 24 + Z   G bytes  the signature
//   end - 24     8 bytes  T (little-endian)
//   end - 16    16 bytes  tail marker (the same GUID)
//
// The reader takes the file's size and a read-at-offset callback, never the
// file itself: every offset and size it reads is first checked against the
// file's size, so a damaged appendix is a normal failure and never makes it
// allocate or read beyond the file.
#ifndef LITE_INSTALLER_BRAND_MSI_APPENDIX_H_
#define LITE_INSTALLER_BRAND_MSI_APPENDIX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace lite {

using GuidBytes = std::array<uint8_t, 16>;

// The appended partner package is at most this large, its signature at most
// this large; larger sizes read as a damaged appendix.
inline constexpr uint32_t kMaxAppendedPackageSize = 64u << 20;
inline constexpr uint32_t kMaxAppendedSignatureSize = 64u << 10;

// Where reading stopped; each value names the first step that failed.
enum class MsiAppendixError {
  kNone,
  kTailMarkerPosition,  // the file is shorter than the tail marker
  kTailMarkerRead,
  kTailMismatch,            // the tail marker is not the GUID
  kTargetPositionPosition,  // the file is shorter than T and the marker
  kTargetPositionRead,
  kStartMarkerPosition,  // T leaves no room for an appendix before T's field
  kStartMarkerRead,
  kStartMismatch,  // the start marker is not the GUID
  kPackageSize,    // Z unreadable, 0, too large or beyond the file
  kPackageData,    // the package could not be read
  kSignatureSize,  // G unreadable, 0, too large or beyond the file
  kSignatureData,  // the signature could not be read
};

struct MsiAppendix {
  MsiAppendixError error = MsiAppendixError::kNone;
  // The marker found where the GUID was expected (for the mismatch errors).
  GuidBytes found_marker = {};
  std::string package;
  std::string signature;
};

// Reads exactly `size` bytes at `offset` into `buffer`; false on any failure
// or short read. The reader asks only for ranges inside the file.
using ReadAtFunction =
    std::function<bool(uint64_t offset, void* buffer, size_t size)>;

// Reads the appendix of a file of `file_size` bytes whose markers must equal
// `marker`. On failure `package` and `signature` are empty.
MsiAppendix ReadMsiAppendix(uint64_t file_size, const GuidBytes& marker,
                            const ReadAtFunction& read_at);

}  // namespace lite

#endif  // LITE_INSTALLER_BRAND_MSI_APPENDIX_H_
