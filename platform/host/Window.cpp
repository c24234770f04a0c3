/*
 * Opens one SDL window with its GL context, passes SDL's events on to the input layer and reports
 * moves to and from the background. Open must succeed before Present or context() is used, since
 * both dereference the context. PumpEvents is then the regular step: it drains SDL's queue, and
 * each event it takes also goes to Input. Background changes come from the event filter and from
 * window events, and both end in SetBackground.
 */
#include "platform/host/Window.h"

#include <SDL2/SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>

#include "platform/input/PageInput.h"
#endif

#include "platform/input/Input.h"
#include "platform/ui/PngFile.h"

namespace eng {

Window::~Window() { Close(); }

GpuStatus Window::Open(const std::string& title, int width, int height, GpuApi api) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return GpuStatus::Fail(std::string("no display: ") + SDL_GetError());
    // SDL reads these attributes when it makes the window and the context, so they are set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#if defined(__EMSCRIPTEN__)
    // The page's canvas: the page sizes it (its CSS box times the pixel
    // ratio it picks) and the context is made on it directly, so SDL neither
    // resizes it nor makes a GL surface for it.
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        // The error text is copied before the subsystems shut down, as later SDL calls may
        // overwrite it.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        return GpuStatus::Fail("cannot open a window: " + why);
    }
#if defined(__EMSCRIPTEN__)
    PageInput::Attach();
#endif
    context_ = std::make_unique<GLContext>();
    GpuStatus s = context_->InitForWindow(window_, api);
    if (!s) {
        // Undoes the window and the subsystem start made above, so a failed Open leaves the object
        // closed.
        Close();
        return s;
    }
    context_->SetSwapInterval(1);
    // The filter holds this object's address, which is why Close takes it out before anything
    // else.
    SDL_SetEventFilter(reinterpret_cast<SDL_EventFilter>(&Window::EventFilter), this);
    Vec2i size = drawableSize();
    Input::SetScreenSize(size.x, size.y);
    return GpuStatus::Ok();
}

bool Window::SetIcon(const std::string& pngFile) {
    if (!window_) return false;
    std::optional<RgbaImage> image = ReadPngFile(pngFile);
    if (!image) return false;
    // The surface borrows the image's pixels instead of copying them, so the image must outlive
    // it. Rows are packed: an icon 64 pixels wide has 256 bytes a row.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(image->pixels.data(), image->width, image->height, 32,
                                                           image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    return icon != nullptr;
}

void Window::Close() {
    // A second call, such as the destructor's after an explicit Close, stops here, so the
    // subsystems are not quit twice.
    if (!window_) return;
    SDL_SetEventFilter(nullptr, nullptr);
    context_.reset();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

Vec2i Window::drawableSize() const {
    int w = 0, h = 0;
#if defined(__EMSCRIPTEN__)
    if (window_) emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
#endif
    return {w, h};
}

// The phone's app switch must be handled before SDL_PollEvent returns: the
// OS may suspend the process right after.
int Window::EventFilter(void* self, void* event) {
    auto* w = static_cast<Window*>(self);
    auto* e = static_cast<SDL_Event*>(event);
    switch (e->type) {
        // Returning 0 keeps the event out of SDL's queue; 1 lets it through to PumpEvents.
        case SDL_APP_WILLENTERBACKGROUND: w->SetBackground(true); return 0;
        case SDL_APP_DIDENTERFOREGROUND: w->SetBackground(false); return 0;
        default: return 1;
    }
}

void Window::SetBackground(bool background) {
    // Restored and maximised may follow each other, yet the callback hears of one change once.
    if (background_ == background) return;
    background_ = background;
    if (onBackground) onBackground(background);
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The flag is never cleared, so later calls return false too; the rest of the queue is
        // still handled.
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: SetBackground(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: SetBackground(false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    Vec2i size = drawableSize();
                    Input::SetScreenSize(size.x, size.y);
                    break;
                }
                default: break;
            }
        }
        Input::HandleEvent(e);
    }
#if defined(__EMSCRIPTEN__)
    // The page resizes its canvas without an SDL event (a turned phone, a
    // changed pixel ratio): drags are measured on its size as it is now.
    if (Vec2i size = drawableSize(); size.x > 0 && size.y > 0 && size != Input::screenSize())
        Input::SetScreenSize(size.x, size.y);
#endif
    return !quit_;
}

// With no event to fill, SDL leaves what arrived in its queue for the next PumpEvents.
void Window::WaitEvent(int ms) { SDL_WaitEventTimeout(nullptr, ms); }

}  // namespace eng
