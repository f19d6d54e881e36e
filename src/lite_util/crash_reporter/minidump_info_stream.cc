/*
 * Lays out the crash report's information stream and plans the patches that turn its positions
 * into file offsets once the dump is written. BuildInfoStream writes a 52-byte record (version,
 * report id, client id, annotation area size, annotation position, a zeroed module list), then the
 * annotation count, two positions per annotation and the string area. PlanInfoStreamFixUp reads
 * the written dump through a DumpImage, finds the stream through the header and directory, and
 * returns replacement bytes; it writes nothing itself. All numbers are little-endian 32-bit
 * values.
 */
#include "lite_util/crash_reporter/minidump_info_stream.h"

#include <cstring>
#include <limits>

namespace lite {

namespace {

// Lowest byte first, so 0x01020304 appends 04 03 02 01.
void AppendUint32(std::string* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
}

// Overwrites four bytes in place; at + 4 must not exceed the string's size, which both callers
// keep to.
void PutUint32(std::string* out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    (*out)[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

uint32_t GetUint32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) |
         static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
}

// A string record: its 32-bit length, the bytes and a terminating null, so "ab" takes 4 + 2 + 1 =
// 7 bytes.
void AppendString(std::string* area, std::string_view text) {
  AppendUint32(area, static_cast<uint32_t>(text.size()));
  area->append(text);
  area->push_back('\0');
}

// False when the dump cannot give four bytes at offset; value is left untouched then.
bool ReadUint32(DumpImage& dump, uint64_t offset, uint32_t* value) {
  uint8_t bytes[4];
  if (!dump.ReadAt(offset, bytes, sizeof(bytes))) return false;
  *value = GetUint32(bytes);
  return true;
}

// Offsets in a minidump are 32-bit, so no patched position may exceed this.
constexpr uint64_t kMaxRva = std::numeric_limits<uint32_t>::max();

}  // namespace

std::string BuildInfoStream(
    const GuidBytes& report_id, const GuidBytes& client_id,
    const std::map<std::string, std::string>& annotations) {
  // Each entry position is the string area's size just before its string is appended; names and
  // values alternate, one pair per annotation in key order.
  std::string strings;
  std::string entries;
  for (const auto& [name, value] : annotations) {
    AppendUint32(&entries, static_cast<uint32_t>(strings.size()));
    AppendString(&strings, name);
    AppendUint32(&entries, static_cast<uint32_t>(strings.size()));
    AppendString(&strings, value);
  }
  const auto count = static_cast<uint32_t>(annotations.size());
  std::string stream;
  stream.reserve(kInfoRecordSize + 4 + entries.size() + strings.size());
  AppendUint32(&stream, kInfoStreamVersion);
  stream.append(reinterpret_cast<const char*>(report_id.data()),
                report_id.size());
  stream.append(reinterpret_cast<const char*>(client_id.data()),
                client_id.size());
  // Size of the annotation area: the count, 8 bytes of entries per annotation, and the strings.
  AppendUint32(&stream,
               static_cast<uint32_t>(4 + entries.size() + strings.size()));
  AppendUint32(&stream, kInfoRecordSize);  // annotations position
  AppendUint32(&stream, 0);                // module list size
  AppendUint32(&stream, 0);                // module list position
  AppendUint32(&stream, count);
  stream += entries;
  stream += strings;
  return stream;
}

bool MemoryDumpImage::ReadAt(uint64_t offset, void* out, size_t size) {
  // Written so that offset + size is never computed and cannot overflow; a read ending exactly at
  // the end succeeds.
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  // A zero-byte read touches no memory, so out may be null then.
  if (size != 0) std::memcpy(out, bytes_.data() + offset, size);
  return true;
}

std::optional<std::vector<DumpPatch>> PlanInfoStreamFixUp(
    DumpImage& dump, uint32_t annotation_count) {
  const uint64_t file_size = dump.Size();
  uint8_t header[kMinidumpHeaderSize];
  // Header fields are read only once the file is known to hold the 32-byte header and the
  // signature matches.
  if (file_size < kMinidumpHeaderSize ||
      !dump.ReadAt(0, header, sizeof(header)) ||
      GetUint32(header) != kMinidumpSignature) {
    return std::nullopt;
  }
  // Header layout: signature at 0, stream count at 8, directory position at 12.
  const uint64_t stream_count = GetUint32(header + 8);
  const uint64_t directory = GetUint32(header + 12);
  // Both values are at most 2^32 - 1, so the product with 12 fits in 64 bits; the whole directory
  // must lie inside the file.
  if (directory > file_size ||
      stream_count * kDirectoryEntrySize > file_size - directory) {
    return std::nullopt;
  }

  // The first entry of the stream's type.
  uint64_t position = 0;
  uint64_t stream_size = 0;
  bool found = false;
  // Each directory entry is type, size and position; the loop stops at the first information
  // stream.
  for (uint64_t i = 0; i < stream_count && !found; ++i) {
    uint8_t entry[kDirectoryEntrySize];
    if (!dump.ReadAt(directory + i * kDirectoryEntrySize, entry,
                     sizeof(entry))) {
      return std::nullopt;
    }
    if (GetUint32(entry) == kInfoStreamType) {
      stream_size = GetUint32(entry + 4);
      position = GetUint32(entry + 8);
      found = true;
    }
  }
  // The stream must lie inside the file and hold at least the record and the count, 56 bytes.
  if (!found || position > file_size || stream_size > file_size - position ||
      stream_size < kInfoRecordSize + 4) {
    return std::nullopt;
  }
  const uint64_t stream_end = position + stream_size;

  std::vector<DumpPatch> patches;
  uint32_t annotations_position = 0;
  if (!ReadUint32(dump, position + 40, &annotations_position)) {
    return std::nullopt;
  }
  // Only the value BuildInfoStream wrote is replaced; a position already made absolute, such as
  // 132 + 52 = 184 for a stream at 132, is kept.
  if (annotations_position == kInfoRecordSize) {
    if (position + kInfoRecordSize > kMaxRva) return std::nullopt;
    std::string bytes(4, '\0');
    PutUint32(&bytes, 0, static_cast<uint32_t>(position + kInfoRecordSize));
    patches.push_back({position + 40, std::move(bytes)});
  }

  // A count other than the caller's annotation count means the stream is not the one written.
  uint32_t count = 0;
  if (!ReadUint32(dump, position + kInfoRecordSize, &count) ||
      count != annotation_count) {
    return std::nullopt;
  }
  const uint64_t entries_at = position + kInfoRecordSize + 4;
  // 64-bit arithmetic: a count of 0x7FFFFFFF gives about 16 GiB of entries, which no stream here
  // can hold, so it is refused.
  const uint64_t entries_size = uint64_t{count} * 8;
  if (entries_size > stream_end - entries_at) return std::nullopt;
  const uint64_t strings_at = entries_at + entries_size;

  std::string entries(static_cast<size_t>(entries_size), '\0');
  if (!dump.ReadAt(entries_at, entries.data(), entries.size())) {
    return std::nullopt;
  }
  // Each 4-byte field, name and value alike, is turned from a string-area position into a file
  // offset in this copy.
  for (size_t at = 0; at < entries.size(); at += 4) {
    const uint64_t relative =
        GetUint32(reinterpret_cast<const uint8_t*>(entries.data() + at));
    // For a stream at 132 with 3 annotations, entries start at 188 and strings at 212, so a
    // relative 7 becomes 219.
    const uint64_t absolute = strings_at + relative;
    // The string's length field must lie inside the stream.
    if (relative > stream_end - strings_at || stream_end - absolute < 4 ||
        absolute > kMaxRva) {
      return std::nullopt;
    }
    PutUint32(&entries, at, static_cast<uint32_t>(absolute));
  }
  // All entries go out as one patch, after the annotations position's patch.
  patches.push_back({entries_at, std::move(entries)});
  return patches;
}

}  // namespace lite
