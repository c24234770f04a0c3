#pragma once
// A TrueType font from content/fonts, rasterised with stb_truetype.
//
// Sizes are em sizes. Measuring needs no bitmap (it reads the font's own
// metrics, so it is exact at any size); drawing takes a glyph atlas baked the
// first time its size is asked for and kept for the life of the process:
// the atlas of the integer pixel size being drawn up to 48 px, above that
// the nearest of a few shared sizes (at most 128 px), drawn scaled, so that
// text whose size follows a moving camera keeps a bounded set of atlases.
// Text is UTF-8.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/GlyphAtlas.h"

namespace eng {

class Font {
public:
    // The name of the bundled font every text uses unless it names another.
    static constexpr std::string_view defaultName = "DejaVuSans";

    // The font content/fonts/<name>.ttf (the default font for an empty name),
    // loaded on first use; null with one error logged when it cannot be read.
    static Font* Get(std::string_view name = {});
    // A font from a file (tests, tools); null when it cannot be read.
    static std::unique_ptr<Font> Load(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Width of one line of text at an em size, in the same units.
    float MeasureWidth(std::string_view utf8, float size) const;
    // Kerning between two code points at an em size (usually <= 0).
    float Kerning(char32_t a, char32_t b, float size) const;
    // Distance from one baseline to the next at an em size.
    float LineHeight(float size) const;
    float Ascent(float size) const;

    // The glyphs for drawing at this pixel size: its `pixelSize` is the size
    // they were baked at, which callers scale by (the asked size up to 48 px).
    const GlyphAtlas& Atlas(int pixelSize);

    // Next code point of UTF-8 text, advancing `i`; malformed bytes read as '?'.
    static char32_t NextCodepoint(std::string_view s, size_t& i);

private:
    Font();
    bool Init(std::vector<unsigned char> data);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace eng
