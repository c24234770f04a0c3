#pragma once
// An OpenGL core context, either headless (EGL surfaceless on Mesa, for tests,
// benchmarks and the headless runner) or on an SDL window. Creation tries 4.5,
// then 4.3, then 3.3 core; compute shaders and storage buffers need 4.3, which
// SupportsCompute() reports. Failures never throw: Init* returns the reason so
// the caller can skip or fall back (for example to the CPU school step).
//
// At most one context is current per thread; Current() is the one this engine
// made current (or null), and GPU resources use it to tell whether their GL
// names are still valid: each context has a serial, and a buffer or mesh made
// under another context (or none) never touches GL on release.
#include <cstdint>
#include <string>

#include "platform/gpu/GpuStatus.h"

struct SDL_Window;

namespace eng {

class GLContext {
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes an offscreen context (no default framebuffer: render into a
    // RenderTarget) and makes it current on this thread.
    GpuStatus InitHeadless();
    // Makes a context on an SDL window created with SDL_WINDOW_OPENGL and
    // makes it current on this thread.
    GpuStatus InitForWindow(SDL_Window* window);

    bool IsValid() const { return kind_ != Kind::None; }
    // Makes this context current on the calling thread.
    bool MakeCurrent();
    // Presents the window's back buffer; does nothing headless.
    void SwapBuffers();
    // 0 off, 1 vsync; returns false when the driver refuses. Window only.
    bool SetSwapInterval(int interval);

    const std::string& Renderer() const { return renderer_; }
    const std::string& Version() const { return version_; }
    int MajorVersion() const { return major_; }
    int MinorVersion() const { return minor_; }
    bool IsHeadless() const { return kind_ == Kind::Headless; }
    // Compute shaders, shader storage buffers and indirect draws (GL 4.3).
    bool SupportsCompute() const { return major_ > 4 || (major_ == 4 && minor_ >= 3); }
    uint64_t Serial() const { return serial_; }

    // The context current on this thread, or null.
    static GLContext* Current();
    // Serial of the current context, 0 when there is none.
    static uint64_t CurrentSerial();

private:
    enum class Kind { None, Headless, Window };
    void Release();
    GpuStatus FinishInit();

    Kind kind_ = Kind::None;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    void* sdlContext_ = nullptr;
    SDL_Window* window_ = nullptr;
    std::string renderer_, version_;
    int major_ = 0, minor_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace eng
