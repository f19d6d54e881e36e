// Reads back what a crash dump says about its report, the way a crash
// server does after the dump was fixed up: header, stream directory and
// the information stream with its annotations at absolute file offsets.
// Every offset is checked against the dump's size. Test code only.
#ifndef TEST_SUPPORT_MINIDUMP_TEST_READER_H_
#define TEST_SUPPORT_MINIDUMP_TEST_READER_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lite::test {

struct DumpInfo {
  using Guid = std::array<uint8_t, 16>;
  std::vector<uint32_t> stream_types;  // in directory order
  Guid report_id = {};
  Guid client_id = {};
  std::map<std::string, std::string> annotations;
};

inline std::optional<uint32_t> DumpUint32(std::string_view dump,
                                          uint64_t offset) {
  if (offset > dump.size() || dump.size() - offset < 4) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(dump.data() + offset);
  return static_cast<uint32_t>(bytes[0]) | bytes[1] << 8 | bytes[2] << 16 |
         static_cast<uint32_t>(bytes[3]) << 24;
}

// The string at `offset`: a 4-byte length, the bytes and a zero byte.
inline std::optional<std::string> DumpString(std::string_view dump,
                                             uint64_t offset) {
  const auto length = DumpUint32(dump, offset);
  if (!length || dump.size() - offset - 4 < uint64_t{*length} + 1 ||
      dump[offset + 4 + *length] != '\0') {
    return std::nullopt;
  }
  return std::string(dump.substr(offset + 4, *length));
}

inline std::optional<DumpInfo> ReadDumpInfo(std::string_view dump) {
  DumpInfo info;
  const auto signature = DumpUint32(dump, 0);
  const auto count = DumpUint32(dump, 8);
  const auto directory = DumpUint32(dump, 12);
  if (!signature || *signature != 0x504D444D || !count || !directory) {
    return std::nullopt;
  }
  std::optional<uint32_t> position;
  for (uint64_t i = 0; i < *count; ++i) {
    const uint64_t entry = *directory + 12 * i;
    const auto type = DumpUint32(dump, entry);
    const auto size = DumpUint32(dump, entry + 4);
    const auto rva = DumpUint32(dump, entry + 8);
    if (!type || !size || !rva || *rva > dump.size() ||
        dump.size() - *rva < *size) {
      return std::nullopt;
    }
    info.stream_types.push_back(*type);
    if (*type == 0x43500001 && !position) {
      if (*size < 56) return std::nullopt;
      position = *rva;
    }
  }
  if (!position) return info;
  if (DumpUint32(dump, *position) != 1u) return std::nullopt;
  std::copy_n(dump.data() + *position + 4, 16, info.report_id.begin());
  std::copy_n(dump.data() + *position + 20, 16, info.client_id.begin());
  const auto annotations = DumpUint32(dump, *position + 40);
  if (!annotations) return std::nullopt;
  const auto entries = DumpUint32(dump, *annotations);
  if (!entries) return std::nullopt;
  for (uint64_t i = 0; i < *entries; ++i) {
    const auto name_at = DumpUint32(dump, *annotations + 4 + 8 * i);
    const auto value_at = DumpUint32(dump, *annotations + 8 + 8 * i);
    if (!name_at || !value_at) return std::nullopt;
    auto name = DumpString(dump, *name_at);
    auto value = DumpString(dump, *value_at);
    if (!name || !value) return std::nullopt;
    info.annotations[*name] = *value;
  }
  return info;
}

}  // namespace lite::test

#endif  // TEST_SUPPORT_MINIDUMP_TEST_READER_H_
