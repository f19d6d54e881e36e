/*
 * Parses the partner appendix at the end of an MSI file. It walks back from the tail marker to T,
 * then forward through the two length-prefixed fields. Every read goes through the caller's
 * read_at. Each bound is checked by subtracting from a value already known to be in range, so
 * nothing wraps even for file sizes near 2^64. Any failure returns a new MsiAppendix that carries
 * only the error and, for a mismatch, the marker found.
 */
#include "lite_installer/brand/msi_appendix.h"

namespace lite {

namespace {

constexpr uint64_t kMarkerSize = 16;
constexpr uint64_t kTrailerSize = 8 + kMarkerSize;  // T, then the tail marker

// Builds the value with the least significant byte first: {0x34, 0x12} with count 2 gives 0x1234.
uint64_t LittleEndian(const uint8_t* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

MsiAppendix Failure(MsiAppendixError error, const GuidBytes& found = {}) {
  MsiAppendix result;
  result.error = error;
  result.found_marker = found;
  return result;
}

}  // namespace

MsiAppendix ReadMsiAppendix(uint64_t file_size, const GuidBytes& marker,
                            const ReadAtFunction& read_at) {
  GuidBytes found = {};
  if (file_size < kMarkerSize) {
    return Failure(MsiAppendixError::kTailMarkerPosition);
  }
  if (!read_at(file_size - kMarkerSize, found.data(), found.size())) {
    return Failure(MsiAppendixError::kTailMarkerRead);
  }
  if (found != marker) return Failure(MsiAppendixError::kTailMismatch, found);

  uint8_t number[8];
  if (file_size < kTrailerSize) {
    return Failure(MsiAppendixError::kTargetPositionPosition);
  }
  if (!read_at(file_size - kTrailerSize, number, sizeof(number))) {
    return Failure(MsiAppendixError::kTargetPositionRead);
  }
  // Everything of the appendix lies before the trailer: [T, end).
  const uint64_t end = file_size - kTrailerSize;
  const uint64_t start = LittleEndian(number, 8);
  // There must be room for the start marker and both 4-byte size fields. With end = 76, any T
  // above 52 fails here.
  if (start > end || end - start < kMarkerSize + 4 + 4) {
    return Failure(MsiAppendixError::kStartMarkerPosition);
  }
  if (!read_at(start, found.data(), found.size())) {
    return Failure(MsiAppendixError::kStartMarkerRead);
  }
  if (found != marker) return Failure(MsiAppendixError::kStartMismatch, found);

  // From here on `left` is what lies between the read position and `end`;
  // it holds at least the two size fields.
  uint64_t position = start + kMarkerSize;
  uint64_t left = end - position;
  if (!read_at(position, number, 4)) {
    return Failure(MsiAppendixError::kPackageSize);
  }
  const uint64_t package_size = LittleEndian(number, 4);
  // At this point left still includes both size fields, hence left - 8. The check above keeps left
  // at 8 or more, so the subtraction never wraps.
  if (package_size == 0 || package_size > kMaxAppendedPackageSize ||
      package_size > left - 8) {
    return Failure(MsiAppendixError::kPackageSize);
  }
  position += 4;
  left -= 4;
  MsiAppendix result;
  result.package.resize(static_cast<size_t>(package_size));
  if (!read_at(position, result.package.data(), result.package.size())) {
    return Failure(MsiAppendixError::kPackageData);
  }
  position += package_size;
  left -= package_size;

  if (!read_at(position, number, 4)) {
    return Failure(MsiAppendixError::kSignatureSize);
  }
  const uint64_t signature_size = LittleEndian(number, 4);
  // Now left covers only G's field and what follows it. The signature may therefore end before T,
  // and any bytes between it and T are ignored.
  if (signature_size == 0 || signature_size > kMaxAppendedSignatureSize ||
      signature_size > left - 4) {
    return Failure(MsiAppendixError::kSignatureSize);
  }
  position += 4;
  result.signature.resize(static_cast<size_t>(signature_size));
  if (!read_at(position, result.signature.data(), result.signature.size())) {
    return Failure(MsiAppendixError::kSignatureData);
  }
  return result;
}

}  // namespace lite
