/*
 * Loads TrueType fonts, measures UTF-8 text straight from the font's metrics, and bakes and caches
 * glyph bitmaps for drawing. Get and Load pass a file's bytes to Init; after that, measuring only
 * scales font units, while Atlas rounds the asked size to a shared one and bakes it on first use.
 * All fonts share a list of live fonts, a byte total, a period and a generation, so TrimAtlases
 * can weigh every atlas against one budget. Code that adds or removes an atlas must keep the byte
 * total in step.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/content/ContentRoot.h"
#include "platform/log/Log.h"

// Private copies (static functions) so nothing else in the library that
// bundles stb can clash with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {
// Up to this size every whole pixel size has an atlas of its own (the HUD's
// texts stay as sharp as they were baked). Above it, labels in the world
// change size with every step of the camera, and an atlas per size would
// keep hundreds of megabytes of bitmaps (an atlas at 256 px is 8 MB): larger
// sizes share the atlases of a ladder an eighth of an octave apart, drawn
// scaled by at most 5 %, and none is baked above kMaxAtlasPixelSize.
constexpr int kExactAtlasPixelSizes = 48;
constexpr int kMaxAtlasPixelSize = 128;
constexpr int kMaxAtlasSide = 4096;
constexpr int kGlyphCount = GlyphAtlas::lastCodepoint - GlyphAtlas::firstCodepoint + 1;

// Sizes up to 48 stay as they are (0 and below become 1), 128 and above give 128, and those
// between snap to 48 * 2^(n/8). For 100, 8 * log2(100 / 48) is about 8.47, so n is 8 and the
// result 96.
int AtlasSizeFor(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (pixelSize <= kExactAtlasPixelSizes) return pixelSize;
    if (pixelSize >= kMaxAtlasPixelSize) return kMaxAtlasPixelSize;
    const double steps = std::round(8.0 * std::log2(static_cast<double>(pixelSize) / kExactAtlasPixelSizes));
    const long rung = std::lround(kExactAtlasPixelSizes * std::exp2(steps / 8.0));
    return static_cast<int>(std::min<long>(rung, kMaxAtlasPixelSize));
}
}  // namespace

struct Font::Impl {
    // stb_truetype keeps a pointer into these bytes, so they must stay in place and unchanged for
    // as long as info is used.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;  // font units
    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

namespace {
// Every font alive, for the trim; the period counts the trims. Never
// destroyed: the fonts Get keeps are destroyed at exit after it would be.
std::vector<Font*>& LiveFonts() {
    static auto* fonts = new std::vector<Font*>();
    return *fonts;
}
uint64_t gPeriod = 1;
uint64_t gGeneration = 0;
size_t gAtlasBytes = 0;
size_t BitmapBytes(const GlyphAtlas& a) {
    return static_cast<size_t>(a.bitmap->width()) * static_cast<size_t>(a.bitmap->height());
}
}  // namespace

Font::Font() : impl_(std::make_unique<Impl>()) { LiveFonts().push_back(this); }

// Without these two steps the shared total would count freed atlases and the trim would follow a
// dangling pointer.
Font::~Font() {
    for (auto& entry : atlases_) gAtlasBytes -= BitmapBytes(*entry.second.atlas);
    std::erase(LiveFonts(), this);
}

uint64_t Font::AtlasGeneration() { return gGeneration; }

void Font::DropAtlases() {
    for (Font* f : LiveFonts()) f->atlases_.clear();
    gAtlasBytes = 0;
    ++gGeneration;
}
size_t Font::AtlasBytes() { return gAtlasBytes; }

void Font::TrimAtlases(size_t budgetBytes) {
    // Each pass scans every font for the atlas with the lowest stamp below the current period and
    // removes it. In period 7, with stamps 5, 6 and 7, the 5 goes first, then the 6; the 7 stays
    // even if the total is still over budget.
    while (gAtlasBytes > budgetBytes) {
        Font* owner = nullptr;
        std::map<int, Baked>::iterator oldest;
        for (Font* f : LiveFonts())
            for (auto it = f->atlases_.begin(); it != f->atlases_.end(); ++it)
                if (it->second.used < gPeriod && (!owner || it->second.used < oldest->second.used)) {
                    owner = f;
                    oldest = it;
                }
        if (!owner) break;  // every one left was used this frame
        gAtlasBytes -= BitmapBytes(*oldest->second.atlas);
        owner->atlases_.erase(oldest);
        ++gGeneration;
    }
    ++gPeriod;
}

bool Font::Init(std::vector<unsigned char> data) {
    impl_->data = std::move(data);
    const unsigned char* bytes = impl_->data.data();
    int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, bytes, offset)) return false;
    stbtt_GetFontVMetrics(&impl_->info, &impl_->ascent, &impl_->descent, &impl_->lineGap);
    return true;
}

std::unique_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return nullptr;
    std::unique_ptr<Font> font(new Font());
    if (!font->Init(std::move(data))) return nullptr;
    return font;
}

Font* Font::Get(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    // Resolved before the lookup, so an empty name and the default name share one entry.
    if (name.empty()) name = defaultName;
    if (auto it = fonts.find(name); it != fonts.end()) return it->second.get();
    std::string path = ContentRoot::Path("fonts/" + std::string(name) + ".ttf");
    std::unique_ptr<Font> font = Load(path);
    if (!font) Log::Error("UI: cannot read the font " + path);
    Font* raw = font.get();
    // A failed load is stored as null too, so later calls for that name neither read the file nor
    // log again.
    fonts.emplace(std::string(name), std::move(font));
    return raw;
}

char32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i++);
    if (b < 0x80) return b;
    // The lead byte's high bits give the number of continuation bytes, and the mask below keeps
    // its payload bits. For C3 A9, extra is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives
    // U+00E9.
    int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return U'?';
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: the next call starts at it, so a cut-off sequence
        // does not swallow the character that follows.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    return c;
}

float Font::Kerning(char32_t a, char32_t b, float size) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           impl_->Scale(size);
}

// Returns the widest line when the text has line breaks, and 0 for empty text. A break clears
// prev, so no kerning is applied across it.
float Font::MeasureWidth(std::string_view utf8, float size) const {
    const float scale = impl_->Scale(size);
    float widest = 0, line = 0;
    char32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCodepoint(utf8, i);
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0;
            prev = 0;
            continue;
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(c), &advance, &bearing);
        if (prev) line += static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(prev),
                                                                           static_cast<int>(c))) * scale;
        line += static_cast<float>(advance) * scale;
        prev = c;
    }
    return std::max(widest, line);
}

float Font::LineHeight(float size) const {
    // The font's descent is normally negative, so subtracting it adds the depth below the
    // baseline.
    return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

float Font::Ascent(float size) const { return static_cast<float>(impl_->ascent) * impl_->Scale(size); }

const GlyphAtlas& Font::Atlas(int pixelSize) {
    pixelSize = AtlasSizeFor(pixelSize);
    if (auto it = atlases_.find(pixelSize); it != atlases_.end()) {
        // A fresh stamp protects the atlas from the next trim.
        it->second.used = gPeriod;
        return *it->second.atlas;
    }

    auto atlas = std::make_unique<GlyphAtlas>();
    atlas->pixelSize = pixelSize;
    const float scale = impl_->Scale(static_cast<float>(pixelSize));
    atlas->ascent = static_cast<float>(impl_->ascent) * scale;
    atlas->descent = static_cast<float>(-impl_->descent) * scale;
    atlas->lineGap = static_cast<float>(impl_->lineGap) * scale;

    // Start near the area the glyphs need and double until they fit.
    std::vector<stbtt_packedchar> chars(kGlyphCount);
    // At 48 px the target is 48 * 48 * 224 / 2 = 258048 pixels, so the sides double in turn from
    // 128 x 128 to 512 x 512 (262144) before the first attempt.
    int w = 128, h = 128;
    while (static_cast<long long>(w) * h < static_cast<long long>(pixelSize) * pixelSize * kGlyphCount / 2) {
        if (w <= h) w *= 2; else h *= 2;
    }
    std::vector<unsigned char> pixels;
    for (;;) {
        // Cleared for every attempt, since a failed one can leave glyphs placed for the smaller
        // bitmap.
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context pc;
        bool packed = false;
        if (stbtt_PackBegin(&pc, pixels.data(), w, h, 0, 1, nullptr)) {
            stbtt_PackSetOversampling(&pc, 1, 1);
            packed = stbtt_PackFontRange(&pc, impl_->data.data(), 0, STBTT_POINT_SIZE(static_cast<float>(pixelSize)),
                                         GlyphAtlas::firstCodepoint, kGlyphCount, chars.data()) != 0;
            stbtt_PackEnd(&pc);
        }
        // Growth stops at 4096 x 4096; the atlas is then kept with whatever glyphs fitted.
        if (packed || (w >= kMaxAtlasSide && h >= kMaxAtlasSide)) {
            if (!packed) Log::Warning("UI: glyphs at " + std::to_string(pixelSize) + " px do not fit one atlas");
            break;
        }
        if (w <= h) w *= 2; else h *= 2;
    }

    for (int i = 0; i < kGlyphCount; ++i) {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        // The pen restarts at (0, 0) for each glyph, so the quad comes out relative to the
        // baseline; the last 0 keeps fractional positions instead of snapping to whole pixels.
        stbtt_GetPackedQuad(chars.data(), w, h, i, &x, &y, &q, 0);
        GlyphInfo& g = atlas->glyphs[static_cast<size_t>(i)];
        g = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, chars[static_cast<size_t>(i)].xadvance};
    }
    atlas->bitmap = std::make_shared<UiBitmap>(w, h, Texture::Format::Alpha8, std::move(pixels));
    gAtlasBytes += BitmapBytes(*atlas);
    // Stored under the rounded size, so 97 and 100 both find the 96 px atlas. Adding other sizes
    // later does not move it, because the entry owns it through a pointer.
    return *atlases_.emplace(pixelSize, Baked{std::move(atlas), gPeriod}).first->second.atlas;
}

}  // namespace eng
