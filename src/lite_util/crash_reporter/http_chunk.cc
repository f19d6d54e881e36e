#include "lite_util/crash_reporter/http_chunk.h"

namespace lite {

std::string FrameChunk(std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string length;
  size_t size = data.size();
  do {
    length.insert(length.begin(), kDigits[size % 16]);
    size /= 16;
  } while (size != 0);
  std::string framed;
  framed.reserve(length.size() + data.size() + 6);
  framed += length;
  framed += "\r\n";
  framed += data;
  framed += "\r\n";  // for the last piece: "0" CR LF CR LF
  return framed;
}

}  // namespace lite
