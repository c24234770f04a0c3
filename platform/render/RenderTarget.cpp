/*
 * Wraps either an offscreen framebuffer, made of a colour texture and a depth-stencil
 * renderbuffer, or the window's framebuffer 0, for which it owns no GL objects. Create frees what
 * was held, checks size and context, then has Allocate build the attachments; an offscreen Resize
 * to a different size goes through Create again. contextSerial_ remembers which context the GL
 * names belong to, and Release deletes them only while that context is current. Bind and
 * ReadPixels pick fbo_ or 0 from window_.
 */
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <string>
#include <utility>

#include "platform/gpu/GLContext.h"

namespace eng {

RenderTarget::~RenderTarget() { Release(); }

// Zeroing the source passes ownership on: with its serial and names at 0, its destructor deletes
// nothing.
RenderTarget::RenderTarget(RenderTarget&& o) noexcept
    : width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)),
      window_(std::exchange(o.window_, false)),
      fbo_(std::exchange(o.fbo_, 0u)),
      color_(std::exchange(o.color_, 0u)),
      depth_(std::exchange(o.depth_, 0u)),
      contextSerial_(std::exchange(o.contextSerial_, 0u)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& o) noexcept {
    if (this != &o) {
        // The objects held so far must go before their names are overwritten, or they would leak.
        // The self-check above keeps this from destroying the target being moved.
        Release();
        width_ = std::exchange(o.width_, 0);
        height_ = std::exchange(o.height_, 0);
        window_ = std::exchange(o.window_, false);
        fbo_ = std::exchange(o.fbo_, 0u);
        color_ = std::exchange(o.color_, 0u);
        depth_ = std::exchange(o.depth_, 0u);
        contextSerial_ = std::exchange(o.contextSerial_, 0u);
    }
    return *this;
}

void RenderTarget::Release() {
    // GL names mean something only in the context that made them. Under another context the same
    // number could be an unrelated object, so the names are then just forgotten. Serial 0 means
    // nothing was allocated.
    if (contextSerial_ != 0 && contextSerial_ == GLContext::CurrentSerial()) {
        if (fbo_) glDeleteFramebuffers(1, &fbo_);
        if (color_) glDeleteTextures(1, &color_);
        if (depth_) glDeleteRenderbuffers(1, &depth_);
    }
    fbo_ = color_ = depth_ = 0;
    contextSerial_ = 0;
}

RenderTarget RenderTarget::Window(int width, int height) {
    RenderTarget t;
    t.window_ = true;
    t.width_ = width;
    t.height_ = height;
    return t;
}

GpuStatus RenderTarget::Create(int width, int height) {
    // Runs before the checks, so a failed Create also leaves the old contents gone.
    Release();
    window_ = false;
    if (width <= 0 || height <= 0)
        return GpuStatus::Fail("RenderTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
    if (!GLContext::Current()) return GpuStatus::Fail("RenderTarget: no current GL context");
    width_ = width;
    height_ = height;
    return Allocate();
}

GpuStatus RenderTarget::Allocate() {
    // Recorded before any object exists, so the Release on the incomplete path below can delete
    // them.
    contextSerial_ = GLContext::CurrentSerial();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and GL's default minifying filter expects mipmaps, so
    // sampling needs this setting.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Release();
        return GpuStatus::Fail("RenderTarget: framebuffer incomplete (status 0x" + std::to_string(status) + ")");
    }
    return GpuStatus::Ok();
}

bool RenderTarget::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == width_ && height == height_) return true;
    if (window_) {
        width_ = width;
        height_ = height;
        return true;
    }
    GpuStatus s = Create(width, height);
    return s.ok;
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, window_ ? 0 : fbo_);
    glViewport(0, 0, width_, height_);
}

bool RenderTarget::ReadPixels(std::vector<uint8_t>& rgba) const {
    // A window target keeps serial 0, so the context comparison applies to offscreen targets only.
    if (!IsValid() || (!window_ && contextSerial_ != GLContext::CurrentSerial())) return false;
    // Widening before multiplying avoids int overflow; 1920x1080 gives 8,294,400 bytes.
    rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, window_ ? 0 : fbo_);
    if (window_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return true;
}

}  // namespace eng
