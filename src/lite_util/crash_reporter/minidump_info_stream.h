// The information stream a crash dump carries for the report: the report and
// client ids and the annotations, as one minidump user stream. Built before
// the dump is written, with string positions relative to the stream; once
// the dump is in its file those positions are turned into file offsets.
// Pure byte logic: every offset and count read back from the dump is checked
// against the dump's size before it is used.
#ifndef LITE_UTIL_CRASH_REPORTER_MINIDUMP_INFO_STREAM_H_
#define LITE_UTIL_CRASH_REPORTER_MINIDUMP_INFO_STREAM_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lite {

inline constexpr uint32_t kInfoStreamType = 0x43500001;
inline constexpr uint32_t kInfoStreamVersion = 1;
// Size of the fixed record that starts the stream; the annotation count
// follows it.
inline constexpr uint32_t kInfoRecordSize = 52;
inline constexpr uint32_t kMinidumpSignature = 0x504D444D;  // "MDMP"
inline constexpr uint32_t kMinidumpHeaderSize = 32;
inline constexpr uint32_t kDirectoryEntrySize = 12;

// A GUID in its in-memory layout (Data1, Data2, Data3 little-endian, then
// the eight bytes of Data4).
using GuidBytes = std::array<uint8_t, 16>;

// The stream for `annotations` (name order), positions relative to the
// start of the string area, annotations position 52.
std::string BuildInfoStream(
    const GuidBytes& report_id, const GuidBytes& client_id,
    const std::map<std::string, std::string>& annotations);

// Random access to a written dump.
class DumpImage {
 public:
  virtual ~DumpImage() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly `size` bytes at `offset`; false when that fails.
  virtual bool ReadAt(uint64_t offset, void* out, size_t size) = 0;
};

class MemoryDumpImage : public DumpImage {
 public:
  explicit MemoryDumpImage(std::string_view bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, void* out, size_t size) override;

 private:
  std::string_view bytes_;
};

// Bytes to write at a file offset.
struct DumpPatch {
  uint64_t offset = 0;
  std::string bytes;
};

// What turns the stream's positions in `dump` into file offsets, or nullopt
// when the dump does not hold the stream as written: no "MDMP" header, a
// directory or stream outside the file, no stream of the type, a count that
// differs from `annotation_count`, or a string position outside the file.
// The annotations position is patched only while it still reads 52; the
// entries' patch comes last.
std::optional<std::vector<DumpPatch>> PlanInfoStreamFixUp(
    DumpImage& dump, uint32_t annotation_count);

}  // namespace lite

#endif  // LITE_UTIL_CRASH_REPORTER_MINIDUMP_INFO_STREAM_H_
