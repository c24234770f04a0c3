#pragma once
// The sprites images refer to by name. A name is either registered from
// pixels in memory (generated content, tests) or found as a PNG file
// content/sprites/<name>.png the first time it is asked for. A name that is
// neither is reported once as a warning and then draws as a plain colour.
// Main thread only; shared by every world of the process.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Sprite.h"

namespace eng {

class SpriteLibrary {
public:
    // Registers (or replaces) a sprite made of RGBA8 pixels, rows from the top.
    static const Sprite& Register(const std::string& name, int width, int height, std::vector<uint8_t> rgba);
    // The sprite, or null for an empty name or one that cannot be found.
    static const Sprite* Find(std::string_view name);
    // Where sprite files are looked for (default: the content folder's sprites/).
    static void SetFolder(std::string folder);
    // Forgets every sprite (tests).
    static void Clear();
};

}  // namespace eng
