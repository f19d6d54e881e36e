// The MSI appendix reader over arbitrary file ends. The first 16 bytes are
// the marker; the first byte of the rest chooses how much larger than the
// bytes the file claims to be (the bytes are its end), so that offsets near
// 2^32 and 2^64 are reached too.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lite_installer/brand/msi_appendix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  lite::GuidBytes marker;
  std::memcpy(marker.data(), data, marker.size());
  const int shift = data[16] % 65;  // 0: the file is exactly the bytes
  data += 17;
  size -= 17;
  uint64_t file_size = size;
  if (shift > 0 && (~uint64_t{0} >> (shift - 1)) > size) {
    file_size = ~uint64_t{0} >> (shift - 1);
  }
  const uint64_t base = file_size - size;
  uint64_t largest_read = 0;
  lite::MsiAppendix appendix = lite::ReadMsiAppendix(
      file_size, marker, [&](uint64_t offset, void* buffer, size_t count) {
        if (offset > file_size || count > file_size - offset) __builtin_trap();
        if (count > largest_read) largest_read = count;
        if (offset < base) return false;  // the part not given
        std::memcpy(buffer, data + (offset - base), count);
        return true;
      });
  if (appendix.error == lite::MsiAppendixError::kNone &&
      (appendix.package.empty() || appendix.signature.empty() ||
       appendix.package.size() + appendix.signature.size() + 48 > file_size)) {
    __builtin_trap();
  }
  if (largest_read > lite::kMaxAppendedPackageSize) __builtin_trap();
  return 0;
}
