#pragma once
// Writes RGBA8 pixels to a PNG file (the headless runner's --screenshot,
// test artefacts). Pixels read from GL come bottom row first; they are
// flipped so the file's top-left is the screen's top-left.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class RenderTarget;

class Screenshot {
public:
    // `bottomUp` says the rows run bottom to top (GL read-back order).
    // Returns false (logged) when the size does not match or the file cannot be written.
    [[nodiscard]] static bool WritePng(const std::string& path, int width, int height,
                                       const std::vector<uint8_t>& rgba, bool bottomUp = true);
    // Reads the target and writes it.
    [[nodiscard]] static bool Capture(const RenderTarget& target, const std::string& path);
};

}  // namespace eng
