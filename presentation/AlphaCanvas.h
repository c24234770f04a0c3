#pragma once
// The enter and exit fades of a panel.
#include "presentation/AlphaCanvasData.h"

namespace game {

struct AlphaCanvas {
    AlphaCanvasData enter;
    AlphaCanvasData exit;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("enter", &AlphaCanvas::enter).Field("exit", &AlphaCanvas::exit);
    }
};

}  // namespace game
