/*
 * Keeps the process-wide run state in file-local variables behind static accessors; the quit flag
 * and exit code are atomic because Engine's signal handler sets the flag while its frame loop
 * polls it.
 */
#include "platform/host/Application.h"

#include <atomic>

namespace eng {

namespace {
bool gHeadless = true;
std::atomic<bool> gQuit{false};
std::atomic<int> gExitCode{0};
bool gPaused = false;
}  // namespace

bool Application::isHeadless() { return gHeadless; }
void Application::SetHeadless(bool headless) { gHeadless = headless; }
void Application::Quit() { gQuit.store(true); }
void Application::Quit(int exitCode) {
    // Stored before the flag, so a reader that sees the quit request also sees this code.
    gExitCode.store(exitCode);
    gQuit.store(true);
}
int Application::exitCode() { return gExitCode.load(); }
bool Application::quitRequested() { return gQuit.load(); }
void Application::ClearQuitRequest() {
    gQuit.store(false);
    gExitCode.store(0);
}
CallbackList<>& Application::quitting() {
    static CallbackList<> list;
    return list;
}
bool Application::isPaused() { return gPaused; }
void Application::SetPaused(bool paused) { gPaused = paused; }

}  // namespace eng
