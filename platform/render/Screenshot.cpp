#include "platform/render/Screenshot.h"

// Static linkage keeps the encoder private to this file, so another part of
// the engine may include its own copy of stb_image_write without clashing.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/log/Log.h"
#include "platform/render/RenderTarget.h"

namespace eng {

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                          bool bottomUp) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (width <= 0 || height <= 0 || rgba.size() != rowBytes * static_cast<size_t>(height)) {
        Log::Error("Screenshot: " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + "x" +
                   std::to_string(height) + " pixels (" + path + ")");
        return false;
    }
    // A negative stride starting at the last row writes it top row first.
    const uint8_t* first = bottomUp ? rgba.data() + rowBytes * static_cast<size_t>(height - 1) : rgba.data();
    int stride = bottomUp ? -static_cast<int>(rowBytes) : static_cast<int>(rowBytes);
    if (!stbi_write_png(path.c_str(), width, height, 4, first, stride)) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool Screenshot::Capture(const RenderTarget& target, const std::string& path) {
    std::vector<uint8_t> pixels;
    if (!target.ReadPixels(pixels)) {
        Log::Error("Screenshot: cannot read the render target for " + path);
        return false;
    }
    return WritePng(path, target.width(), target.height(), pixels, true);
}

}  // namespace eng
