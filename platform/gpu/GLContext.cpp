/*
 * Creates, switches and destroys OpenGL contexts, either headless through surfaceless EGL or for a
 * window through SDL (in a browser, the page's WebGL2 canvas). Both ways of starting drop the old
 * context, create a new one, make it current and end in FinishInit, which reads the version and
 * settles the capabilities the renderer may use. Once `kind_` is set, a failing step calls
 * Release, so a failed start leaves the object empty and ready for another try. A per-thread
 * pointer to the current context answers the static queries.
 */
#include "platform/gpu/GLContext.h"

#include <SDL2/SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/log/Log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

namespace eng {

namespace {
// Per thread, as GL's own current context is. It follows only switches made through this class.
thread_local GLContext* tCurrent = nullptr;
// Starts at 1 because serial 0 means no context. Numbers are not reused, so a new context can be
// told from an old one even at the same address.
std::atomic<uint64_t> gNextSerial{1};

// Every headless context shares the one surfaceless display, initialised on
// first use and kept for the life of the process. Terminating it would unload
// the driver, which frees nothing the process needs back and leaves the
// driver's cached state looking leaked to the leak checker.
std::mutex gDisplayMutex;

struct GlVersion {
    int major, minor;
};
#if !defined(__EMSCRIPTEN__)
// Tried in this order until one is created. A driver that stops at 4.1 refuses the first two and
// is taken at the 3.3 request, the lowest accepted.
constexpr GlVersion kTried[] = {{4, 5}, {4, 3}, {3, 3}};

// Call it straight after the failed call: eglGetError reports only the latest EGL call on this
// thread, and reading it resets it.
std::string EglErrorText(const char* what) {
    char buf[96];
    snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
    return buf;
}
#endif
}  // namespace

// Two levels only: Gl43 turns everything on except ES shaders, and Es30 keeps just ES shaders and
// single-channel swizzles. Callers adjust single flags afterwards where a context differs.
GpuCapabilities GpuCapabilities::ForLevel(GpuLevel level) {
    GpuCapabilities c;
    c.level = level;
    const bool full = level == GpuLevel::Gl43;
    c.esShaders = !full;
    c.compute = full;
    c.indirectDraw = full;
    c.programUniform = full;
    c.programInterface = full;
    c.swizzleRgba = full;
    c.swizzle = true;
    c.getBufferSubData = full;
    c.drawBuffer = full;
    return c;
}

const char* GpuLevelName(GpuLevel level) { return level == GpuLevel::Gl43 ? "OpenGL 4.3" : "OpenGL ES 3.0"; }

// `unknown` is written only for a value that is not recognised, so the caller can warn about it;
// the result is then Desktop.
GpuApi GpuApiFromEnvironment(std::string* unknown) {
    const char* v = std::getenv("FISHING_GL");
#ifdef __EMSCRIPTEN__
    // A browser offers ES contexts (WebGL2) only.
    if (!v || !*v) return GpuApi::Es;
#endif
    if (!v || !*v || std::strcmp(v, "gl") == 0) return GpuApi::Desktop;
    if (std::strcmp(v, "es") == 0) return GpuApi::Es;
    if (std::strcmp(v, "gl-as-es") == 0) return GpuApi::DesktopAsEs;
    if (unknown) *unknown = v;
    return GpuApi::Desktop;
}

GLContext::~GLContext() { Release(); }

GLContext* GLContext::Current() { return tCurrent; }

uint64_t GLContext::CurrentSerial() { return tCurrent ? tCurrent->serial_ : 0; }

// With no current context this reports the full Gl43 level, the same value Release puts back. The
// reference is to the live context's own record, so it changes when that context is limited or
// released.
const GpuCapabilities& GLContext::CurrentCapabilities() {
    static const GpuCapabilities kNone = GpuCapabilities::ForLevel(GpuLevel::Gl43);
    return tCurrent ? tCurrent->caps_ : kNone;
}

GpuStatus GLContext::InitHeadless(GpuApi api) {
    Release();
#if defined(__EMSCRIPTEN__)
    // A page draws into its canvas's context; there is no surfaceless EGL.
    (void)api;
    return GpuStatus::Fail("the browser build has no headless context (it runs undrawn)");
#else
    // EGL_NO_DISPLAY asks for the client extensions, which can be queried before any display
    // exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        return GpuStatus::Fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless missing)");
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return GpuStatus::Fail(EglErrorText("eglGetPlatformDisplayEXT(surfaceless)"));
    {
        std::lock_guard lock(gDisplayMutex);
        EGLint major = 0, minor = 0;
        // Initialising a display that is already initialised is allowed and changes nothing, so
        // each headless context can simply repeat it.
        if (!eglInitialize(display, &major, &minor)) return GpuStatus::Fail(EglErrorText("eglInitialize"));
    }
    eglDisplay_ = display;
    kind_ = Kind::Headless;  // from here on Release() undoes what was made

    const bool es = api == GpuApi::Es;
    // Decides which kind of context eglCreateContext makes; EGL keeps this choice per thread.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        GpuStatus s = GpuStatus::Fail(EglErrorText(es ? "eglBindAPI(OpenGL ES)" : "eglBindAPI(OpenGL)"));
        Release();
        return s;
    }
    // Surfaceless contexts need no config when EGL_KHR_no_config_context is there.
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
        const EGLint attrs[] = {EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES3_BIT_KHR : EGL_OPENGL_BIT, EGL_NONE};
        EGLint n = 0;
        if (!eglChooseConfig(display, attrs, &config, 1, &n) || n == 0) {
            GpuStatus s = GpuStatus::Fail(EglErrorText("eglChooseConfig(OpenGL)"));
            Release();
            return s;
        }
    }
    EGLContext context = EGL_NO_CONTEXT;
    // An ES request has no desktop fallback: it succeeds here or fails.
    if (es) {
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attrs);
        if (context == EGL_NO_CONTEXT) {
            GpuStatus s = GpuStatus::Fail(EglErrorText("eglCreateContext(OpenGL ES 3.0)"));
            Release();
            return s;
        }
    }
    for (GlVersion v : kTried) {
        // Leaves at once when the ES branch has already made a context.
        if (context != EGL_NO_CONTEXT) break;
        const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                v.major,
                                EGL_CONTEXT_MINOR_VERSION,
                                v.minor,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, attrs);
    }
    if (context == EGL_NO_CONTEXT) {
        GpuStatus s = GpuStatus::Fail(EglErrorText("eglCreateContext(OpenGL 3.3+ core)"));
        Release();
        return s;
    }
    // Stored before it is made current, so that Release can destroy it if that fails.
    eglContext_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // The error text is taken before Release, whose own EGL calls would replace the error
        // code.
        GpuStatus s = GpuStatus::Fail(EglErrorText("eglMakeCurrent(surfaceless)"));
        Release();
        return s;
    }
    return FinishInit(api);
#endif
}

// The window stays the caller's: it is remembered for switching and swapping but never destroyed
// here. Any earlier context is gone even when `window` is null.
GpuStatus GLContext::InitForWindow(SDL_Window* window, GpuApi api) {
    Release();
    if (!window) return GpuStatus::Fail("no window");
#if defined(__EMSCRIPTEN__)
    // The page's canvas gets its WebGL2 context from us rather than through
    // SDL's EGL layer, which cannot ask for what the pictures depend on: no
    // multisampling (the native frames have none), an opaque canvas, and the
    // depth buffer the scene needs. The frame is read back (screenshots)
    // before the browser shows it, so the drawing buffer need not be kept.
    (void)api;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE page = emscripten_webgl_create_context("#canvas", &attrs);
    // Emscripten returns a positive handle on success and zero or a negative error code otherwise.
    if (page <= 0) return GpuStatus::Fail("the page's canvas gives no WebGL2 context (error " + std::to_string(page) + ")");
    pageContext_ = page;
    window_ = window;
    kind_ = Kind::Window;
    if (emscripten_webgl_make_context_current(page) != EMSCRIPTEN_RESULT_SUCCESS) {
        Release();
        return GpuStatus::Fail("cannot make the page's WebGL2 context current");
    }
    // Always Es here, whatever the caller asked for, so the DesktopAsEs limit is never applied in
    // a browser.
    return FinishInit(GpuApi::Es);
#else
    SDL_GLContext context = nullptr;
    std::string lastError;
    if (api == GpuApi::Es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        context = SDL_GL_CreateContext(window);
        if (!context) return GpuStatus::Fail(std::string("SDL_GL_CreateContext(OpenGL ES 3.0) failed: ") + SDL_GetError());
    }
    for (GlVersion v : kTried) {
        if (context) break;
        // SDL attributes are global and outlast the call, so each try sets all three again rather
        // than relying on what was left behind.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, v.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, v.minor);
        context = SDL_GL_CreateContext(window);
        // Overwritten on every try: the message reports why the last one, 3.3, was refused.
        if (!context) lastError = SDL_GetError();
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
    return FinishInit(api);
#endif
}

// Needs the new context to be current on this thread, since every value is read from GL. Sets
// `tCurrent` and the serial first; on failure Release clears both again.
GpuStatus GLContext::FinishInit(GpuApi api) {
    tCurrent = this;
    serial_ = gNextSerial++;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString may return null, which must not reach std::string.
    renderer_ = renderer ? renderer : "";
    version_ = version ? version : "";
    glGetIntegerv(GL_MAJOR_VERSION, &major_);
    glGetIntegerv(GL_MINOR_VERSION, &minor_);
    // ES contexts begin their version string with this prefix; desktop ones begin with the number.
    es_ = version_.rfind("OpenGL ES", 0) == 0;
    // Desktop 3.3 passes and 3.2 fails; for ES any major version from 3 up passes.
    if (es_ ? major_ < 3 : (major_ < 3 || (major_ == 3 && minor_ < 3))) {
        GpuStatus s = GpuStatus::Fail((es_ ? "OpenGL ES 3.0 or newer needed, got " : "OpenGL 3.3 core or newer needed, got ") +
                                      version_);
        Release();
        return s;
    }
    // An ES context is taken at the ES 3.0 level whatever its minor version
    // (a browser offers exactly that); a desktop one below 4.3 has no compute
    // and draws the way ES 3.0 does.
    const bool full = !es_ && (major_ > 4 || (major_ == 4 && minor_ >= 3));
    // Desktop 4.6 gives Gl43, desktop 4.1 gives Es30, and ES 3.2 also gives Es30.
    caps_ = GpuCapabilities::ForLevel(full ? GpuLevel::Gl43 : GpuLevel::Es30);
    // WebGL2 is ES 3.0 without texture swizzles but with getBufferSubData
    // (which its glGetBufferSubData is) and without glMapBufferRange reads.
    if (es_ && version_.find("WebGL") != std::string::npos) {
        caps_.swizzle = false;
        caps_.getBufferSubData = true;
    }
    // The context stays a desktop one and `es_` stays false; only the capabilities shrink, so the
    // ES 3.0 drawing path can run on a desktop driver.
    if (api == GpuApi::DesktopAsEs) {
        if (GpuStatus s = LimitToEs3(); !s) {
            Release();
            return s;
        }
    }
    return GpuStatus::Ok();
}

// Lowers the reported capabilities without touching the context itself. On desktop it needs the
// compatibility extension, which lets the driver accept ES 3.0 shaders.
GpuStatus GLContext::LimitToEs3(bool swizzle) {
    if (kind_ == Kind::None) return GpuStatus::Fail("no context to limit to OpenGL ES 3.0");
    if (!es_ && !epoxy_has_gl_extension("GL_ARB_ES3_compatibility"))
        return GpuStatus::Fail("the ES 3.0 level on a desktop context needs GL_ARB_ES3_compatibility (" + version_ + ")");
    const bool hadSwizzle = caps_.swizzle;
    caps_ = GpuCapabilities::ForLevel(GpuLevel::Es30);
    // Swizzle can be taken away but not given back: once false, it stays false whatever a later
    // call passes.
    caps_.swizzle = hadSwizzle && swizzle;
    return GpuStatus::Ok();
}

// On failure `tCurrent` keeps its old value. An object without a context returns false.
bool GLContext::MakeCurrent() {
    bool ok = false;
    if (kind_ == Kind::Headless) {
        // EGL keeps a current context per client API: name this one's first.
        eglBindAPI(es_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
        ok = eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_);
    }
    else if (kind_ == Kind::Window) {
#if defined(__EMSCRIPTEN__)
        ok = emscripten_webgl_make_context_current(pageContext_) == EMSCRIPTEN_RESULT_SUCCESS;
#else
        ok = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(sdlContext_)) == 0;
#endif
    }
    if (ok) tCurrent = this;
    return ok;
}

void GLContext::SwapBuffers() {
#if !defined(__EMSCRIPTEN__)  // the browser shows the canvas when the frame's callback returns
    // Does nothing for a headless context, which has no surface to show.
    if (kind_ == Kind::Window) SDL_GL_SwapWindow(window_);
#endif
}

bool GLContext::SetSwapInterval(int interval) {
#if defined(__EMSCRIPTEN__)
    (void)interval;  // the page's frames come with the display's (requestAnimationFrame)
    // Reports success for a window although the interval has no effect here.
    return kind_ == Kind::Window;
#else
    return kind_ == Kind::Window && SDL_GL_SetSwapInterval(interval) == 0;
#endif
}

// Works from any half-built state and may be called repeatedly: with `kind_` None it only resets
// fields. The destructor and both ways of starting rely on that.
void GLContext::Release() {
    if (tCurrent == this) tCurrent = nullptr;
    if (kind_ == Kind::Headless) {
        // Still null when a start failed between choosing the display and creating the context.
        if (eglContext_) {
            eglBindAPI(es_ ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
            // EGL puts off destroying a context that is still current, so it is unbound first.
            // Another context that is current is left alone.
            if (eglGetCurrentContext() == eglContext_)
                eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(eglDisplay_, eglContext_);
        }
    } else if (kind_ == Kind::Window) {
#if defined(__EMSCRIPTEN__)
        if (emscripten_webgl_get_current_context() == pageContext_) emscripten_webgl_make_context_current(0);
        emscripten_webgl_destroy_context(pageContext_);
        pageContext_ = 0;
#else
        // Unbinds only this context, so releasing it does not disturb another one in use on the
        // thread.
        if (SDL_GL_GetCurrentContext() == sdlContext_) SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
#endif
    }
    // Back to the empty state, with serial 0 matching CurrentSerial's answer for no context.
    // `renderer_` and `version_` keep their last text.
    kind_ = Kind::None;
    eglDisplay_ = eglContext_ = sdlContext_ = nullptr;
    window_ = nullptr;
    serial_ = 0;
    major_ = minor_ = 0;
    es_ = false;
    caps_ = GpuCapabilities::ForLevel(GpuLevel::Gl43);
}

}  // namespace eng
