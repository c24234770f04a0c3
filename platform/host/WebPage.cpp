#include "platform/host/WebPage.h"

#include <utility>

#include "platform/storage/SaveSync.h"
#include "platform/storage/SettingsStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "platform/runtime/Time.h"
#endif

namespace eng {

namespace {
std::function<void(bool)>& Handler() {
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

int WebPage::Exit(int code) {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.fishingExit) Module.fishingExit($0);
    }, code);
#endif
    return code;
}

void WebPage::SetBackgroundHandler(std::function<void(bool)> handler) { Handler() = std::move(handler); }

void WebPage::SetHidden(bool hidden) {
    if (Handler()) {
        Handler()(hidden);
    } else if (hidden) {
        (void)SettingsStore::Commit();
    }
    // Hidden may be the last the page runs (a phone kills background tabs):
    // the copy starts now, not after the next commit.
    if (hidden) SaveSync::FilesChanged();
}

}  // namespace eng

#if defined(__EMSCRIPTEN__)
// Called by the page's visibilitychange, pagehide and pageshow handlers.
extern "C" EMSCRIPTEN_KEEPALIVE void fishing_page_hidden() { eng::WebPage::SetHidden(true); }
extern "C" EMSCRIPTEN_KEEPALIVE void fishing_page_visible() { eng::WebPage::SetHidden(false); }

// The world's clock as the page can read it: seconds of game time and frames
// stepped (doubles, so JavaScript reads them as plain numbers).
extern "C" EMSCRIPTEN_KEEPALIVE double fishing_game_time() { return eng::Time::time(); }
extern "C" EMSCRIPTEN_KEEPALIVE double fishing_game_frames() { return static_cast<double>(eng::Time::frameCount()); }
#endif
