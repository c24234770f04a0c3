#pragma once
// A 2D texture made from pixels in memory, row 0 at the top of the image
// (so UV (0, 0) is the image's top-left corner). Rgba8 holds four bytes per
// pixel; Alpha8 one byte per pixel read as white with that alpha (glyph
// atlases): a one-channel texture swizzled to (1, 1, 1, r), in one call on
// GL 4.3, a channel at a time on ES 3.0, and as an RGBA texture of white
// with that alpha where there is no swizzle at all (WebGL2; luminance-alpha
// would do there but not on a desktop core context held to that level). Move-only; released
// on destruction if its context is current.
#include <cstdint>
#include <vector>

namespace eng {

class Texture {
public:
    enum class Format { Rgba8, Alpha8 };
    enum class Filter { Linear, Nearest };

    Texture() = default;
    Texture(int width, int height, const uint8_t* pixels, Format format = Format::Rgba8,
            Filter filter = Filter::Linear);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces all pixels (same size and format); false if invalid.
    bool Update(const uint8_t* pixels);
    // Replaces a sub-rectangle (x, y from the top left); pixels are tightly packed.
    bool UpdateRegion(int x, int y, int width, int height, const uint8_t* pixels);

    bool IsValid() const { return id_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    uint32_t id() const { return id_; }

private:
    void Release();
    // White RGBA pixels with `count` alpha bytes, in a buffer kept for reuse.
    const uint8_t* Expand(const uint8_t* alpha, int count);

    int width_ = 0, height_ = 0;
    Format format_ = Format::Rgba8;
    bool whiteAlpha_ = false;  // Alpha8 without swizzles: stored as RGBA (1, 1, 1, a)
    std::vector<uint8_t> expanded_;
    uint32_t id_ = 0;
    uint64_t contextSerial_ = 0;
};

}  // namespace eng
