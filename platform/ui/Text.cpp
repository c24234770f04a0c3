/*
 * Lays a label out as glyph quads relative to its rectangle, then adds moved and coloured copies
 * of them to the draw list. Draw converts canvas units to pixels, DrawInRect compares the current
 * inputs with those of the cached layout, and Rebuild runs only when one of them differs.
 * Position, offset and colour are not among those inputs, so moving or tinting a label reuses the
 * same quads.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Font.h"

namespace eng {

Font* Text::ResolveFont() const { return Font::Get(font); }

float Text::preferredWidth() const {
    Font* f = ResolveFont();
    return f ? f->MeasureWidth(text, fontSize) : 0.0f;
}

float Text::preferredHeight() const {
    Font* f = ResolveFont();
    if (!f || text.empty()) return 0;
    // A trailing '\n' counts as one more, empty line, just as Rebuild lays it out.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<float>(lines) * f->LineHeight(fontSize) * lineSpacing;
}

void Text::Draw(UiDrawList& out, const UiSpace& space, Rgba drawColor, Vec2 offset) {
    // A mirrored scale is negative, and DrawInRect draws nothing for a size of zero or less, hence
    // the absolute value.
    DrawInRect(out, space.ScreenRect(), fontSize * std::fabs(space.scale.y), drawColor, offset);
}

void Text::DrawInRect(UiDrawList& out, const Rect2D& rect, float pixelSize, Rgba drawColor, Vec2 offset) {
    if (text.empty() || pixelSize <= 0) return;
    Font* f = ResolveFont();
    if (!f) return;
    if (layout_.text != text || layout_.font != font || layout_.pixelSize != pixelSize ||
        layout_.width != rect.width || layout_.height != rect.height || layout_.alignment != alignment ||
        layout_.wordWrap != wordWrap || layout_.lineSpacing != lineSpacing ||
        layout_.atlasGeneration != Font::AtlasGeneration())
        Rebuild(*f, pixelSize, rect.width, rect.height);
    // Whole pixels keep the glyphs as sharp as they were baked.
    const Vec2 origin{std::round(rect.x + offset.x), std::round(rect.y + offset.y)};
    // Taken by value: the cached quads must stay relative to the corner for the next draw.
    for (UiQuad q : layout_.quads) {
        for (Vec2& p : q.position) p += origin;
        q.color = drawColor;
        out.Add(q);
    }
}

void Text::Rebuild(Font& f, float pixelSize, float width, float height) {
    // These are the inputs DrawInRect compares. Anything new that affects the layout has to be
    // added in both places, or labels keep stale quads.
    layout_.text = text;
    layout_.font = font;
    layout_.pixelSize = pixelSize;
    layout_.width = width;
    layout_.height = height;
    layout_.alignment = alignment;
    layout_.wordWrap = wordWrap;
    layout_.lineSpacing = lineSpacing;
    layout_.atlasGeneration = Font::AtlasGeneration();
    layout_.quads.clear();

    const GlyphAtlas& atlas = f.Atlas(static_cast<int>(std::lround(pixelSize)));
    // The atlas is requested at a whole pixel size, and this scales its metrics to the exact one:
    // a size of 20.4 with an atlas baked at 20 gives 1.02.
    const float gs = pixelSize / static_cast<float>(atlas.pixelSize);

    std::vector<char32_t> cps;
    for (size_t i = 0; i < text.size();) cps.push_back(Font::NextCodepoint(text, i));

    auto advance = [&](size_t i, size_t lineStart) {
        float a = atlas.Glyph(cps[i]).advance * gs;
        // The first glyph of a line has no neighbour to its left, so it gets no kerning.
        if (i > lineStart) a += f.Kerning(cps[i - 1], cps[i], pixelSize);
        return a;
    };
    auto lineWidth = [&](size_t begin, size_t end) {
        while (end > begin && cps[end - 1] == U' ') --end;  // trailing blanks do not push text off centre
        float w = 0;
        for (size_t i = begin; i < end; ++i) w += advance(i, begin);
        return w;
    };

    // Lines as [begin, end) of code points.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    float w = 0;
    size_t lastSpace = SIZE_MAX;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n') {
            lines.emplace_back(start, i);
            start = i + 1;
            w = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        w += advance(i, start);
        if (cps[i] == U' ') {
            lastSpace = i;
            continue;
        }
        // Breaks at the line's last space, which then belongs to neither line. With every advance
        // 10 and width 50, "aa bb cc" reaches 70 at the first c and breaks after "aa bb". Without
        // a space to break at, the line runs on.
        if (wordWrap && width > 0 && w > width && lastSpace != SIZE_MAX && lastSpace > start) {
            lines.emplace_back(start, lastSpace);
            start = lastSpace + 1;
            lastSpace = SIZE_MAX;
            w = 0;
            // Measured afresh, since the characters after the break are already on the new line
            // and its first one loses its kerning.
            for (size_t k = start; k <= i; ++k) w += advance(k, start);
        }
    }
    lines.emplace_back(start, cps.size());

    const float lineH = atlas.lineHeight() * gs * lineSpacing;
    const float total = lineH * static_cast<float>(lines.size());
    const float ax = AnchorFractionX(alignment), ay = AnchorFractionY(alignment);
    // y runs down from the rectangle's top. With height 100, total 40 and middle alignment the
    // block starts at 30; a block taller than the rectangle gives a negative start and sticks out
    // on both sides.
    float baseline = std::round((height - total) * ay + atlas.ascent * gs);
    for (auto [begin, end] : lines) {
        float pen = std::round((width - lineWidth(begin, end)) * ax);
        for (size_t i = begin; i < end; ++i) {
            if (i > begin) pen += f.Kerning(cps[i - 1], cps[i], pixelSize);
            const GlyphInfo& g = atlas.Glyph(cps[i]);
            // A glyph with an empty box, such as a blank, makes no quad but still moves the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                UiQuad q;
                const float x0 = pen + g.x0 * gs, x1 = pen + g.x1 * gs;
                const float y0 = baseline + g.y0 * gs, y1 = baseline + g.y1 * gs;
                q.position = {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}};
                q.uv = {Vec2{g.u0, g.v0}, Vec2{g.u1, g.v0}, Vec2{g.u1, g.v1}, Vec2{g.u0, g.v1}};
                q.bitmap = atlas.bitmap.get();
                layout_.quads.push_back(q);
            }
            pen += g.advance * gs;
        }
        baseline += lineH;
    }
}

}  // namespace eng
