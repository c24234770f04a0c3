#include "platform/storage/SaveSync.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace eng {

void SaveSync::FilesChanged() {
#if defined(__EMSCRIPTEN__)
    // The page's script (web/pre.js) owns the copy and its queue.
    EM_ASM({
        if (Module.fishingSaveChanged) Module.fishingSaveChanged();
    });
#endif
}

}  // namespace eng
