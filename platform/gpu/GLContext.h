#pragma once
// An OpenGL core or OpenGL ES context, either headless (EGL surfaceless on
// Mesa, for tests, benchmarks and the headless runner) or on an SDL window.
// A desktop context is tried as 4.5, then 4.3, then 3.3 core; an ES one as
// 3.0 (what a browser's WebGL2 is). Failures never throw: Init* returns the
// reason so the caller can skip or fall back (for example to the CPU school
// step).
//
// What the engine may use is read from the context once it is made, into
// Capabilities(): the GL 4.3 level (compute, storage buffers, indirect
// draws, glProgramUniform, program interface queries) on a desktop 4.3+
// context, the ES 3.0 level on an ES context or an older desktop one.
// LimitToEs3() puts a desktop context on the ES 3.0 level, so the native
// build can run the browser's drawing path on its usual context.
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

// The two levels the renderer is written for.
enum class GpuLevel { Gl43, Es30 };

// What the engine may use on the current context; every flag is false
// where the level lacks it. Filled from the context, never from the build.
struct GpuCapabilities {
    GpuLevel level = GpuLevel::Gl43;
    // Shaders compile in their ES form ("#version 300 es", precision, no
    // layout bindings, no uniform initialisers: see ShaderCompiler).
    bool esShaders = false;
    // Compute shaders, shader storage buffers, glMemoryBarrier.
    bool compute = false;
    // glDrawElementsIndirect and base instances (else glDrawElementsInstanced
    // with counts the CPU holds, and instance records as vertex attributes).
    bool indirectDraw = false;
    // glProgramUniform* (else glUniform* on the program in use).
    bool programUniform = false;
    // glGetProgramInterfaceiv / glGetProgramResource* (else glGetActiveUniform).
    bool programInterface = false;
    // GL_TEXTURE_SWIZZLE_RGBA in one call (else one channel at a time).
    bool swizzleRgba = false;
    // Any texture swizzle at all: WebGL2 has none (single-channel images
    // are then uploaded as luminance-alpha).
    bool swizzle = true;
    // glGetBufferSubData (else glMapBufferRange for reading).
    bool getBufferSubData = false;
    // glDrawBuffer (else glDrawBuffers).
    bool drawBuffer = false;

    static GpuCapabilities ForLevel(GpuLevel level);
};

// Which context to ask for: the desktop one, an ES one, or a desktop one
// held to the ES 3.0 level.
enum class GpuApi { Desktop, Es, DesktopAsEs };
// The choice in the FISHING_GL environment variable: "es" (an OpenGL ES
// context), "gl-as-es" (desktop held to ES 3.0) or unset/"gl" (desktop; in
// a browser build unset means ES).
// Anything else is Desktop, with `unknown` set to the value (for a warning).
GpuApi GpuApiFromEnvironment(std::string* unknown = nullptr);
const char* GpuLevelName(GpuLevel level);

class GLContext {
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // Makes an offscreen context (no default framebuffer: render into a
    // RenderTarget) and makes it current on this thread.
    GpuStatus InitHeadless(GpuApi api = GpuApi::Desktop);
    // Makes a context on an SDL window created with SDL_WINDOW_OPENGL and
    // makes it current on this thread.
    GpuStatus InitForWindow(SDL_Window* window, GpuApi api = GpuApi::Desktop);
    // Holds a desktop (or ES 3.1+) context to the ES 3.0 level (on desktop
    // the ES-form shaders need GL_ARB_ES3_compatibility); `swizzle` false
    // also takes away texture swizzles, as WebGL2 has none. Call before
    // making any GPU resource.
    GpuStatus LimitToEs3(bool swizzle = true);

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
    // An OpenGL ES (or WebGL) context rather than a desktop one.
    bool IsEs() const { return es_; }
    // Compute shaders, shader storage buffers and indirect draws (GL 4.3).
    bool SupportsCompute() const { return caps_.compute; }
    const GpuCapabilities& Capabilities() const { return caps_; }
    uint64_t Serial() const { return serial_; }

    // The context current on this thread, or null.
    static GLContext* Current();
    // Serial of the current context, 0 when there is none.
    static uint64_t CurrentSerial();
    // The capabilities of the current context (the GL 4.3 set when there is none).
    static const GpuCapabilities& CurrentCapabilities();

private:
    enum class Kind { None, Headless, Window };
    void Release();
    GpuStatus FinishInit(GpuApi api);

    Kind kind_ = Kind::None;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    void* sdlContext_ = nullptr;
    intptr_t pageContext_ = 0;  // the browser's WebGL2 context on the page's canvas
    SDL_Window* window_ = nullptr;
    std::string renderer_, version_;
    int major_ = 0, minor_ = 0;
    bool es_ = false;
    GpuCapabilities caps_;
    uint64_t serial_ = 0;
};

}  // namespace eng
