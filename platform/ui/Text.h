#pragma once
// A text label drawn with a bundled TrueType font (DejaVu Sans by default)
// inside its RectTransform.
//
// `fontSize` is the em size in canvas units; it is drawn at that size times
// the canvas scale, from a glyph atlas baked once per pixel size. Lines break
// at '\n' and, with `wordWrap`, between words that would run past the
// rectangle's width (a word longer than the width stays whole). Text that
// does not fit is not clipped. Text catches no presses unless raycastTarget
// is set (so a label over a button does not hide it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/serialize/Fields.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace eng {

class Font;

class Text : public Graphic {
    ENG_COMPONENT(Text)
public:
    Text() { raycastTarget = false; }

    std::string text;
    // A font file in content/fonts (without ".ttf"); empty for the default.
    std::string font;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    // Multiplies the font's line height.
    float lineSpacing = 1;

    static void DeclareFields(Fields<Text>& f) { DeclareTextFields(f); }

    // Width of the widest line with no wrapping, and the height of all
    // lines, in canvas units (at fontSize).
    float preferredWidth() const;
    float preferredHeight() const;

    void Draw(UiDrawList& out, const UiSpace& space, Rgba drawColor, Vec2 offset) override;

    // The font in use, or null when it cannot be read.
    Font* ResolveFont() const;

protected:
    template <class T>
    static void DeclareTextFields(Fields<T>& f) {
        DeclareGraphicFields(f);
        f.Field("text", &Text::text)
            .Field("font", &Text::font)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("wordWrap", &Text::wordWrap)
            .Field("lineSpacing", &Text::lineSpacing);
    }

    // Draws the text in a rectangle given in screen pixels, with the em size
    // in pixels.
    void DrawInRect(UiDrawList& out, const Rect2D& rect, float pixelSize, Rgba drawColor, Vec2 offset);

private:
    // Glyph quads relative to the rectangle's top-left corner, remade only
    // when what they depend on changes.
    struct Layout {
        std::string text, font;
        float pixelSize = -1, width = -1, height = -1, lineSpacing = 0;
        // Font::AtlasGeneration() when laid out: the quads point into an
        // atlas, which a trim may drop.
        uint64_t atlasGeneration = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wordWrap = false;
        std::vector<UiQuad> quads;
    };
    void Rebuild(Font& f, float pixelSize, float width, float height);
    Layout layout_;
};

}  // namespace eng
