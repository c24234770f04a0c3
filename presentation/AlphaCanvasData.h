#pragma once
// A fade of a panel's canvas group. `setActive` is the panel object's active
// flag: given at the start of an enter fade, at the end of an exit fade.
#include "presentation/UITweenData.h"

namespace game {

struct AlphaCanvasData : UITweenData {
    float startValue = 0;  // alpha set at once when the fade starts
    float endValue = 0;
    bool setActive = false;

    template <class F>
    static void DeclareFields(F& f) {
        UITweenData::DeclareFields(f);
        f.Field("startValue", &AlphaCanvasData::startValue)
            .Field("endValue", &AlphaCanvasData::endValue)
            .Field("setActive", &AlphaCanvasData::setActive);
    }
};

}  // namespace game
