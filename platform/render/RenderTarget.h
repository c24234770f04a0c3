#pragma once
// Where a frame is drawn: an offscreen framebuffer with an RGBA8 colour
// texture and a depth buffer of a given size (headless runs, tests,
// screenshots), or a window's default framebuffer. Move-only; GL objects
// are released on destruction if their context is current.
#include <cstdint>
#include <vector>

#include "platform/gpu/GpuStatus.h"

namespace eng {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Offscreen colour + depth of this size (needs a current context).
    GpuStatus Create(int width, int height);
    // The current window's default framebuffer, of the window's drawable size.
    static RenderTarget Window(int width, int height);

    // Offscreen: reallocates at the new size (contents are lost). Window:
    // records the new drawable size. False for a non-positive size.
    bool Resize(int width, int height);

    bool IsWindow() const { return window_; }
    bool IsValid() const { return window_ || fbo_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t framebuffer() const { return fbo_; }
    // The colour texture of an offscreen target (0 for a window).
    uint32_t colorTexture() const { return color_; }

    // Binds for drawing and sets the viewport to the whole target.
    void Bind() const;
    // Reads the whole target as RGBA8, rows bottom to top (GL order; the
    // Screenshot writer flips them). Waits for drawing to finish.
    bool ReadPixels(std::vector<uint8_t>& rgba) const;

private:
    void Release();
    GpuStatus Allocate();

    int width_ = 0, height_ = 0;
    bool window_ = false;
    uint32_t fbo_ = 0, color_ = 0, depth_ = 0;
    uint64_t contextSerial_ = 0;
};

}  // namespace eng
