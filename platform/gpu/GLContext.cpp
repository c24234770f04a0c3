#include "platform/gpu/GLContext.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <mutex>

#include "platform/log/Log.h"

namespace eng {

namespace {
thread_local GLContext* tCurrent = nullptr;
std::atomic<uint64_t> gNextSerial{1};

// Every headless context shares the one surfaceless display, initialised on
// first use and kept for the life of the process. Terminating it would unload
// the driver, which frees nothing the process needs back and leaves the
// driver's cached state looking leaked to the leak checker.
std::mutex gDisplayMutex;

struct GlVersion {
    int major, minor;
};
constexpr GlVersion kTried[] = {{4, 5}, {4, 3}, {3, 3}};

#if !defined(__EMSCRIPTEN__)
std::string EglErrorText(const char* what) {
    char buf[96];
    snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}
#endif
}  // namespace

GLContext::~GLContext() { Release(); }

GLContext* GLContext::Current() { return tCurrent; }

uint64_t GLContext::CurrentSerial() { return tCurrent ? tCurrent->serial_ : 0; }

GpuStatus GLContext::InitHeadless() {
    Release();
#if defined(__EMSCRIPTEN__)
    // A page draws into its canvas's context; there is no surfaceless EGL.
    return GpuStatus::Fail("the browser build has no headless context (it runs undrawn)");
#else
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        return GpuStatus::Fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing)");
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return GpuStatus::Fail(EglErrorText("eglGetPlatformDisplayEXT(surfaceless)"));
    {
        std::lock_guard lock(gDisplayMutex);
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) return GpuStatus::Fail(EglErrorText("eglInitialize"));
    }
    eglDisplay_ = display;
    kind_ = Kind::Headless;  // from here on Release() undoes what was made

    if (!eglBindAPI(EGL_OPENGL_API)) {
        GpuStatus s = GpuStatus::Fail(EglErrorText("eglBindAPI(OpenGL)"));
        Release();
        return s;
    }
    // Surfaceless contexts need no config when EGL_KHR_no_config_context is there.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint n = 0;
        if (!eglChooseConfig(display, attrs, &config, 1, &n) || n == 0) {
            GpuStatus s = GpuStatus::Fail(EglErrorText("eglChooseConfig(OpenGL)"));
            Release();
            return s;
        }
    }
    EGLContext context = EGL_NO_CONTEXT;
    for (GlVersion v : kTried) {
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                v.major,
                                EGL_CONTEXT_MINOR_VERSION,
                                v.minor,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attrs);
        if (context != EGL_NO_CONTEXT) break;
    }
    if (context == EGL_NO_CONTEXT) {
        GpuStatus s = GpuStatus::Fail(EglErrorText("eglCreateContext(OpenGL 3.3+ core)"));
        Release();
        return s;
    }
    eglContext_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        GpuStatus s = GpuStatus::Fail(EglErrorText("eglMakeCurrent(surfaceless)"));
        Release();
        return s;
    }
    return FinishInit();
#endif
}

GpuStatus GLContext::InitForWindow(SDL_Window* window) {
    Release();
    if (!window) return GpuStatus::Fail("no window");
    SDL_GLContext context = nullptr;
    std::string lastError;
    for (GlVersion v : kTried) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
        context = SDL_GL_CreateContext(window);
        if (context) break;
        lastError = SDL_GetError();
    }
    if (!context) return GpuStatus::Fail("SDL_GL_CreateContext(OpenGL 3.3+ core) failed: " + lastError);
    sdlContext_ = context;
    window_ = window;
    kind_ = Kind::Window;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        GpuStatus s = GpuStatus::Fail(std::string("SDL_GL_MakeCurrent failed: ") + SDL_GetError());
        Release();
        return s;
    }
    return FinishInit();
}

GpuStatus GLContext::FinishInit() {
    tCurrent = this;
    serial_ = gNextSerial++;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    renderer_ = renderer ? renderer : "";
    version_ = version ? version : "";
    glGetIntegerv(GL_MAJOR_VERSION, &major_);
    glGetIntegerv(GL_MINOR_VERSION, &minor_);
    if (major_ < 3 || (major_ == 3 && minor_ < 3)) {
        GpuStatus s = GpuStatus::Fail("OpenGL 3.3 core or newer needed, got " + version_);
        Release();
        return s;
    }
    return GpuStatus::Ok();
}

bool GLContext::MakeCurrent() {
    bool ok = false;
    if (kind_ == Kind::Headless)
        ok = eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_);
    else if (kind_ == Kind::Window)
        ok = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_)) == 0;
    if (ok) tCurrent = this;
    return ok;
}

void GLContext::SwapBuffers() {
    if (kind_ == Kind::Window) SDL_GL_SwapWindow(window_);
}

bool GLContext::SetSwapInterval(int interval) {
    return kind_ == Kind::Window && SDL_GL_SetSwapInterval(interval) == 0;
}

void GLContext::Release() {
    if (tCurrent == this) tCurrent = nullptr;
    if (kind_ == Kind::Headless) {
        if (eglContext_) {
            if (eglGetCurrentContext() == eglContext_)
                eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(eglDisplay_, eglContext_);
        }
    } else if (kind_ == Kind::Window) {
        if (SDL_GL_GetCurrentContext() == sdlContext_) SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    }
    kind_ = Kind::None;
    eglDisplay_ = eglContext_ = sdlContext_ = nullptr;
    window_ = nullptr;
    serial_ = 0;
    major_ = minor_ = 0;
}

}  // namespace eng
