#pragma once
// A slide of a panel's anchored position.
#include "platform/math/Vec2.h"
#include "presentation/UITweenData.h"

namespace game {

struct MoveRectData : UITweenData {
    eng::Vec2 startValue{};  // anchored position set at once when the slide starts
    eng::Vec2 endValue{};

    template <class F>
    static void DeclareFields(F& f) {
        UITweenData::DeclareFields(f);
        f.Field("startValue", &MoveRectData::startValue).Field("endValue", &MoveRectData::endValue);
    }
};

}  // namespace game
