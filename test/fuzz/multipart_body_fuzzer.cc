// The multipart body over arbitrary fields: names never break out of their
// quotes or lines, every field but the reserved one is there once, and the
// body splits back into its parts at the boundary.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "lite_util/crash_reporter/multipart_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  // Fields: name and value pairs separated by NUL bytes.
  std::map<std::string, std::string> fields;
  while (!rest.empty()) {
    const size_t name_end = rest.find('\0');
    const std::string name(rest.substr(0, name_end));
    rest = name_end == rest.npos ? "" : rest.substr(name_end + 1);
    const size_t value_end = rest.find('\0');
    fields[name] = std::string(rest.substr(0, value_end));
    rest = value_end == rest.npos ? "" : rest.substr(value_end + 1);
  }
  const std::string boundary =
      "---MultipartBoundary-" + std::string(32, 'Q') + "---";
  lite::MultipartFile file = {"upload_file_minidump", "x\"\r\n%.dmp",
                              "application/octet-stream"};
  if (!fields.empty()) file.file_name = fields.begin()->first;
  const lite::MultipartText text =
      lite::BuildMultipartText(boundary, fields, file);

  for (const auto& [name, value] : fields) {
    const std::string escaped = lite::EscapeMultipartName(name);
    if (escaped.find_first_of("\r\n\"") != std::string::npos) {
      __builtin_trap();
    }
    const bool reserved = name == file.field_name;
    const std::string line =
        "Content-Disposition: form-data; name=\"" + escaped + "\"\r\n\r\n";
    if (reserved != (text.head.find(line) == std::string::npos)) {
      __builtin_trap();
    }
  }
  // Parts: one per kept field and the file part, when no value holds the
  // delimiter itself.
  const std::string delimiter = "--" + boundary + "\r\n";
  bool delimiter_in_values = false;
  for (const auto& [name, value] : fields) {
    delimiter_in_values |= value.find("--" + boundary) != std::string::npos;
  }
  if (!delimiter_in_values) {
    size_t parts = 0;
    for (size_t at = text.head.find(delimiter); at != std::string::npos;
         at = text.head.find(delimiter, at + 1)) {
      ++parts;
    }
    const size_t kept = fields.size() - text.discarded.size();
    if (parts != kept + 1) __builtin_trap();
  }
  if (text.tail != "\r\n--" + boundary + "--\r\n") __builtin_trap();
  return 0;
}
