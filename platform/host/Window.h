#pragma once
// The desktop window: an SDL window with an OpenGL 4.3 core context (or an
// ES 3.0 one, as Open's api asks), HiDPI aware, resizable, in a portrait phone shape by default. It feeds SDL's
// events to the input layer and reports when the app goes to the background
// (minimised, or the phone's app switch) and comes back.
#include <functional>
#include <memory>
#include <string>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GpuStatus.h"
#include "platform/math/Vec2.h"

struct SDL_Window;

namespace eng {

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with the reason) when there is no display or no GL 4.3 context.
    GpuStatus Open(const std::string& title, int width, int height, GpuApi api = GpuApi::Desktop);
    // The window's icon from a PNG file (RGBA, any size); false, changing
    // nothing, when the window is closed or the file cannot be read.
    bool SetIcon(const std::string& pngFile);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles every pending event. Returns false once the user closed the
    // window (or asked to quit).
    bool PumpEvents();
    // Blocks up to `ms` for an event (while paused in the background).
    void WaitEvent(int ms);
    bool inBackground() const { return background_; }
    Vec2i drawableSize() const;
    void Present() { context_->SwapBuffers(); }
    GLContext& context() { return *context_; }

    // Called with true when the app goes to the background, false when it
    // comes back. May be called from SDL's event filter (the OS can suspend
    // the app right after): keep it short.
    std::function<void(bool)> onBackground;

private:
    static int EventFilter(void* self, void* event);
    void SetBackground(bool background);

    SDL_Window* window_ = nullptr;
    std::unique_ptr<GLContext> context_;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace eng
