#pragma once
// Process-wide state of the running game: whether it runs headless, the
// quit request, and the application-quit notification.
#include "platform/object/Callback.h"

namespace eng {

class Application {
public:
    static bool isHeadless();
    static void SetHeadless(bool headless);
    // Asks the runner to stop after the current frame.
    static void Quit();
    // Asks the same, with the status the process exits with (a driver that
    // found the run failing ends it non-zero); a plain Quit exits with 0.
    static void Quit(int exitCode);
    static int exitCode();
    static bool quitRequested();
    static void ClearQuitRequest();
    // Raised once when the game quits, before the world is torn down.
    static CallbackList<>& quitting();
    // Whether the app is in the background (paused).
    static bool isPaused();
    static void SetPaused(bool paused);
};

}  // namespace eng
