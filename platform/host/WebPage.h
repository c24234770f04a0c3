#pragma once
// The page around the browser build. Exit tells it the run's exit status (the
// page flushes the save, then sets `window.fishingExit` and its title, which
// a test reads); natively it only returns the status.
namespace eng {

class WebPage {
public:
    WebPage() = delete;
    static int Exit(int code);
};

}  // namespace eng
