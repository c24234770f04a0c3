#pragma once
// PNG files decoded to 8-bit RGBA, top row first: the UI's sprites and the
// window's icon. The one copy of the decoder in the engine is behind this.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
};

// Nothing when the file cannot be read or is not a PNG.
std::optional<RgbaImage> ReadPngFile(const std::string& path);

}  // namespace eng
