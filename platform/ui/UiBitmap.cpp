/*
 * Makes the texture from the kept pixels on first request and again when the context serial
 * differs from the stored one; serial 0 yields null.
 */
#include "platform/ui/UiBitmap.h"

#include "platform/gpu/GLContext.h"

namespace eng {

const Texture* UiBitmap::GpuTexture() const {
    uint64_t serial = GLContext::CurrentSerial();
    if (serial == 0 || width_ <= 0 || height_ <= 0) return nullptr;
    if (!texture_.IsValid() || contextSerial_ != serial) {
        texture_ = Texture(width_, height_, pixels_.data(), format_, Texture::Filter::Linear);
        contextSerial_ = serial;
    }
    return texture_.IsValid() ? &texture_ : nullptr;
}

}  // namespace eng
