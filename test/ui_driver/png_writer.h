// A small PNG encoder: 8-bit RGB, no interlace, one IDAT chunk.
#ifndef TEST_UI_DRIVER_PNG_WRITER_H_
#define TEST_UI_DRIVER_PNG_WRITER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace ui_driver {

// `rgb` holds width * height pixels, three bytes each, top row first.
// Returns the PNG file's bytes, or an empty string when zlib fails.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);

}  // namespace ui_driver

#endif  // TEST_UI_DRIVER_PNG_WRITER_H_
