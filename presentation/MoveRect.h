#pragma once
// The enter and exit slides of a panel.
#include "presentation/MoveRectData.h"

namespace game {

struct MoveRect {
    MoveRectData enter;
    MoveRectData exit;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("enter", &MoveRect::enter).Field("exit", &MoveRect::exit);
    }
};

}  // namespace game
