#pragma once
// The page around the browser build. Exit tells it the run's exit status (the
// page flushes the save, then sets `window.fishingExit` and its title, which
// a test reads); natively it only returns the status.
//
// The page hiding (another tab, the phone's home screen, the page left) is the
// browser's going to the background: the running engine registers what it
// does then, as it does for the window's background events natively.
#include <functional>

namespace eng {

class WebPage {
public:
    WebPage() = delete;
    static int Exit(int code);
    // What runs when the page hides (true) and shows again (false); an empty
    // function when no engine runs.
    static void SetBackgroundHandler(std::function<void(bool)> handler);
    // The page hid or showed. Hidden: the handler's pause, then the save
    // copied to IndexedDB at once (committed first when no engine runs).
    static void SetHidden(bool hidden);
};

}  // namespace eng
