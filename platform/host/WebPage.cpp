#include "platform/host/WebPage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "platform/storage/SaveSync.h"
#include "platform/storage/SettingsStore.h"
#endif

namespace eng {

int WebPage::Exit(int code) {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.fishingExit) Module.fishingExit($0);
    }, code);
#endif
    return code;
}

}  // namespace eng

#if defined(__EMSCRIPTEN__)
// The page hides (another tab, the phone's home screen) or goes away: what
// the game wrote is committed and copied to IndexedDB at once, as the
// background pause saves natively.
extern "C" EMSCRIPTEN_KEEPALIVE void fishing_page_hidden() {
    (void)eng::SettingsStore::Commit();
    eng::SaveSync::FilesChanged();
}
#endif
