#pragma once
// Who drives the frames. Natively the loop runs its passes one after another
// on this thread and returns when a pass says it is over. In the browser the
// page drives them: one pass per browser callback, control back to the
// browser in between (nothing in a pass may block), and Run returns at once;
// `done` runs after the last pass. Runs on a fixed step that draw nothing
// ask for the fastest callbacks the page allows instead of the display's.
#include <functional>

namespace eng {

class MainLoop {
public:
    MainLoop() = delete;
    static void Run(std::function<bool()> pass, std::function<void()> done, bool fastest);
    // True in the browser build: Run returns before the loop is over, and
    // waits (the headless frame pacing, a paused window) are left to the page.
    static bool BrowserDriven();
    // A paused game (the page hidden) asks the page for no frames until it is
    // released; natively the paused loop waits for events itself, so this
    // does nothing there.
    static void Hold(bool held);
};

}  // namespace eng
