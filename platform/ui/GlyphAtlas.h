#pragma once
// The glyphs of one font at one pixel size, baked once into an alpha bitmap.
// Covers the Latin-1 characters (U+0020 to U+00FF); others draw as '?'.
#include <array>
#include <memory>

#include "platform/ui/UiBitmap.h"

namespace eng {

struct GlyphInfo {
    // The glyph's quad relative to the pen on the baseline, in pixels (y down).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Its place in the atlas, in UV units.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

struct GlyphAtlas {
    static constexpr int firstCodepoint = 0x20;
    static constexpr int lastCodepoint = 0xFF;

    int pixelSize = 0;
    // Pixels above and below the baseline, and the extra gap between lines.
    float ascent = 0, descent = 0, lineGap = 0;
    float lineHeight() const { return ascent + descent + lineGap; }
    std::shared_ptr<const UiBitmap> bitmap;
    std::array<GlyphInfo, lastCodepoint - firstCodepoint + 1> glyphs{};

    // The glyph for a code point ('?' for ones outside the atlas).
    const GlyphInfo& Glyph(char32_t c) const {
        if (c < firstCodepoint || c > lastCodepoint) c = '?';
        return glyphs[c - firstCodepoint];
    }
};

}  // namespace eng
