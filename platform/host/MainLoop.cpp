#include "platform/host/MainLoop.h"

#include <memory>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)
namespace {
bool gLoopRunning = false;
bool gHeld = false;

struct BrowserLoop {
    std::function<bool()> pass;
    std::function<void()> done;
    bool fastest = false;
};

// The fastest runs take passes for up to this long per callback: a callback
// costs the page far more than a frame that draws nothing, and control still
// goes back to the browser many times a second.
constexpr double kFastestSliceMs = 12.0;

void BrowserPass(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    const double start = emscripten_get_now();
    bool more = loop->pass();
    while (more && loop->fastest && emscripten_get_now() - start < kFastestSliceMs) more = loop->pass();
    if (more) return;
    emscripten_cancel_main_loop();
    gLoopRunning = false;
    std::unique_ptr<BrowserLoop> ended(loop);
    ended->done();
}
}  // namespace

void MainLoop::Run(std::function<bool()> pass, std::function<void()> done, bool fastest) {
    auto* loop = new BrowserLoop{std::move(pass), std::move(done), fastest};
    // No simulated infinite loop: main returns and the page keeps the module.
    emscripten_set_main_loop_arg(&BrowserPass, loop, 0, 0);
    if (fastest) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    gLoopRunning = true;
    if (gHeld) emscripten_pause_main_loop();
}

bool MainLoop::BrowserDriven() { return true; }

// Only a running loop is paused and resumed: a loop that has ended has no
// pass left for Emscripten to call.
void MainLoop::Hold(bool held) {
    if (held == gHeld) return;
    gHeld = held;
    if (!gLoopRunning) return;
    if (held)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}
#else
void MainLoop::Run(std::function<bool()> pass, std::function<void()> done, bool) {
    while (pass()) {
    }
    done();
}

bool MainLoop::BrowserDriven() { return false; }

void MainLoop::Hold(bool) {}
#endif

}  // namespace eng
