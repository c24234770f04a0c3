#pragma once
// Pixels the UI draws from (a sprite's image, a glyph atlas), kept in memory
// and turned into a GL texture the first time a frame is drawn with them
// under a GL context (again after the context changed). Without a context
// the UI still lays out and hit-tests; it just draws nothing.
#include <cstdint>
#include <vector>

#include "platform/render/Texture.h"

namespace eng {

class UiBitmap {
public:
    UiBitmap() = default;
    UiBitmap(int width, int height, Texture::Format format, std::vector<uint8_t> pixels)
        : width_(width), height_(height), format_(format), pixels_(std::move(pixels)) {}
    UiBitmap(const UiBitmap&) = delete;
    UiBitmap& operator=(const UiBitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Texture::Format format() const { return format_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // The texture for the current GL context, made on first use; null when
    // no context is current or the bitmap is empty.
    const Texture* GpuTexture() const;

private:
    int width_ = 0, height_ = 0;
    Texture::Format format_ = Texture::Format::Rgba8;
    std::vector<uint8_t> pixels_;
    mutable Texture texture_;
    mutable uint64_t contextSerial_ = 0;
};

}  // namespace eng
