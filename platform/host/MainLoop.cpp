#include "platform/host/MainLoop.h"

#include <memory>
#include <utility>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)
namespace {
struct BrowserLoop {
    std::function<bool()> pass;
    std::function<void()> done;
};

void BrowserPass(void* arg) {
    auto* loop = static_cast<BrowserLoop*>(arg);
    if (loop->pass()) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<BrowserLoop> ended(loop);
    ended->done();
}
}  // namespace

void MainLoop::Run(std::function<bool()> pass, std::function<void()> done, bool fastest) {
    auto* loop = new BrowserLoop{std::move(pass), std::move(done)};
    // No simulated infinite loop: main returns and the page keeps the module.
    emscripten_set_main_loop_arg(&BrowserPass, loop, 0, 0);
    if (fastest) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}

bool MainLoop::BrowserDriven() { return true; }
#else
void MainLoop::Run(std::function<bool()> pass, std::function<void()> done, bool) {
    while (pass()) {
    }
    done();
}

bool MainLoop::BrowserDriven() { return false; }
#endif

}  // namespace eng
