#pragma once
// One scaling of an animation sequence: the local scale of `objToAnimate`
// goes to `scaleValue` (ScaleTo) or to the list's running target plus
// `scaleValue`, component by component (ScaleBy: an addition, not a
// product), over `dur` seconds eased by `curve`, after `startDelay`
// seconds. `name` is a label for designers.
#include <string>

#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/AnimationCurve.h"

namespace game {

struct SimpleAnimationScale {
    enum class ScaleType { ScaleTo, ScaleBy };

    std::string name;
    eng::Ref<eng::GameObject> objToAnimate;
    eng::Vec3 scaleValue{};
    ScaleType scaleType = ScaleType::ScaleTo;
    eng::AnimationCurve curve;
    float dur = 0;
    float startDelay = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &SimpleAnimationScale::name)
            .Field("objToAnimate", &SimpleAnimationScale::objToAnimate)
            .Field("scaleValue", &SimpleAnimationScale::scaleValue)
            .Field("scaleType", &SimpleAnimationScale::scaleType)
            .Field("curve", &SimpleAnimationScale::curve)
            .Field("dur", &SimpleAnimationScale::dur)
            .Field("startDelay", &SimpleAnimationScale::startDelay);
    }
};

}  // namespace game

ENG_ENUM_NAMES(game::SimpleAnimationScale::ScaleType, "ScaleTo", "ScaleBy")
