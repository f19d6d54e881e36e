// The information stream's fix-up over arbitrary dump images: it never
// reads outside the image, its patches lie inside it, and after them every
// annotation string it pointed at starts inside the stream.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "lite_util/crash_reporter/minidump_info_stream.h"

namespace {

// Traps on a read the fix-up should have refused to make.
class StrictImage : public lite::DumpImage {
 public:
  explicit StrictImage(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t size) override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
      __builtin_trap();
    }
    if (size) std::memcpy(out, bytes_.data() + offset, size);
    return true;
  }

 private:
  std::string_view bytes_;
};

uint32_t Get(const std::string& bytes, uint64_t at) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint32_t expected = data[0];
  std::string image(reinterpret_cast<const char*>(data + 1), size - 1);
  StrictImage strict(image);
  auto patches = lite::PlanInfoStreamFixUp(strict, expected);
  if (!patches) return 0;
  if (patches->empty()) __builtin_trap();
  for (const lite::DumpPatch& patch : *patches) {
    if (patch.offset > image.size() ||
        patch.bytes.size() > image.size() - patch.offset) {
      __builtin_trap();
    }
    image.replace(patch.offset, patch.bytes.size(), patch.bytes);
  }
  // The entries' patch: each position leaves room for a length field.
  const lite::DumpPatch& entries = patches->back();
  if (entries.bytes.size() != 8u * expected) __builtin_trap();
  for (size_t at = 0; at < entries.bytes.size(); at += 4) {
    const uint64_t position = Get(entries.bytes, at);
    if (position + 4 > image.size()) __builtin_trap();
  }
  return 0;
}
