/*
 * Creates, updates and frees a 2D GL texture with a single mip level. The constructor records the
 * serial of the context it ran in; UpdateRegion refuses to work and Release skips the GL delete
 * when another context is current. Id 0 marks an empty texture, the state after a failed
 * construction or a move.
 */
#include "platform/render/Texture.h"

#include <epoxy/gl.h>

#include <utility>

#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"

namespace eng {

Texture::Texture(int width, int height, const uint8_t* pixels, Format format, Filter filter)
    : width_(width), height_(height), format_(format) {
    if (width <= 0 || height <= 0 || !GLContext::Current()) {
        Log::Error("Texture: bad size or no current GL context");
        width_ = height_ = 0;
        return;
    }
    contextSerial_ = GLContext::CurrentSerial();
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are tightly packed. At GL's default alignment of 4, an Alpha8 image 5 pixels wide would
    // be read as 8 bytes per row, shearing the picture and running past the data.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == Format::Rgba8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
#if defined(__EMSCRIPTEN__)  // OpenGL ES sets the four channels one by one
        const GLenum channel[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, channel[i], swizzle[i]);
#else
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    }
    GLint f = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    // GL's default minifying filter needs mipmaps. Only level 0 exists here, so the texture would
    // be incomplete without this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

Texture::~Texture() { Release(); }

// The source is left with id 0, so its destructor deletes nothing and the GL texture keeps a
// single owner.
Texture::Texture(Texture&& o) noexcept
    : width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)),
      format_(o.format_),
      id_(std::exchange(o.id_, 0u)),
      contextSerial_(std::exchange(o.contextSerial_, 0u)) {}

Texture& Texture::operator=(Texture&& o) noexcept {
    // Without this test, assigning a texture to itself would delete the GL object it is about to
    // keep.
    if (this != &o) {
        Release();
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
        format_ = o.format_;
        id_ = std::exchange(o.id_, 0u);
        contextSerial_ = std::exchange(o.contextSerial_, 0u);
    }
    return *this;
}

void Texture::Release() {
    if (id_ != 0 && contextSerial_ == GLContext::CurrentSerial()) glDeleteTextures(1, &id_);
    id_ = 0;
    contextSerial_ = 0;
}

bool Texture::Update(const uint8_t* pixels) { return UpdateRegion(0, 0, width_, height_, pixels); }

bool Texture::UpdateRegion(int x, int y, int width, int height, const uint8_t* pixels) {
    // The rectangle must lie wholly inside the image; nothing is clipped. In a texture 64 wide, x
    // 60 with width 4 ends at 64 and passes, while width 5 ends at 65 and returns false.
    if (id_ == 0 || contextSerial_ != GLContext::CurrentSerial() || !pixels || x < 0 || y < 0 || width <= 0 ||
        height <= 0 || x + width > width_ || y + height > height_)
        return false;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLenum fmt = format_ == Format::Rgba8 ? GL_RGBA : GL_RED;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, fmt, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

}  // namespace eng
