#pragma once
// A TrueType font from content/fonts, rasterised with stb_truetype.
//
// Sizes are em sizes. Measuring needs no bitmap (it reads the font's own
// metrics, so it is exact at any size); drawing takes a glyph atlas baked the
// first time its size is asked for: the atlas of the integer pixel size
// being drawn up to 48 px, above that the nearest of a few shared sizes (at
// most 128 px), drawn scaled, so that text whose size follows a moving
// camera keeps a bounded set of atlases. All fonts' atlases together are
// held to kAtlasBudgetBytes: once a frame (TrimAtlases, when no glyph quads
// are held) the ones that frame did not use go, oldest first, while the rest
// exceed it. Kept for good, the labels in the world held every size the
// camera ever gave them, about 20 MB of bitmaps and as much again in the
// driver's copies of them.
// Text is UTF-8.
// Main thread only.
#include <cstddef>
#include <cstdint>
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
    // The atlas stays valid until the next TrimAtlases.
    const GlyphAtlas& Atlas(int pixelSize);

    static constexpr size_t kAtlasBudgetBytes = 8u << 20;
    // Drops the atlases of every font not used since the last call, least
    // recently used first, while all atlases together hold more than
    // `budgetBytes` of pixels; each drop advances AtlasGeneration(). Call it
    // where no glyph quads of an earlier frame will be drawn again.
    static void TrimAtlases(size_t budgetBytes = kAtlasBudgetBytes);
    // Drops every atlas of every font (as at a fresh start); for when no
    // glyph quad is held, such as between two worlds.
    static void DropAtlases();
    // Changes whenever an atlas is dropped: text laid out under another
    // generation must be laid out again before it is drawn.
    static uint64_t AtlasGeneration();
    // The pixels all atlases of every font hold now.
    static size_t AtlasBytes();

    // Next code point of UTF-8 text, advancing `i`; malformed bytes read as '?'.
    static char32_t NextCodepoint(std::string_view s, size_t& i);

private:
    Font();
    bool Init(std::vector<unsigned char> data);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    struct Baked {
        std::unique_ptr<GlyphAtlas> atlas;
        // The trim period it was last asked for in.
        uint64_t used = 0;
    };
    std::map<int, Baked> atlases_;
};

}  // namespace eng
