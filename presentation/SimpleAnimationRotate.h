#pragma once
// One rotation of an animation sequence: `objToAnimate` turns to the Euler
// angles `rotateValue` in degrees (RotateTo) or to the list's running
// target plus them (RotateBy), over `dur` seconds eased by `curve`, after
// `startDelay` seconds. The turn takes the short way to the target
// orientation. `name` is a label for designers.
#include <string>

#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/AnimationCurve.h"

namespace game {

struct SimpleAnimationRotate {
    enum class RotateType { RotateTo, RotateBy };

    std::string name;
    eng::Ref<eng::GameObject> objToAnimate;
    eng::Vec3 rotateValue{};  // Euler degrees
    RotateType rotateType = RotateType::RotateTo;
    eng::AnimationCurve curve;
    float dur = 0;
    float startDelay = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &SimpleAnimationRotate::name)
            .Field("objToAnimate", &SimpleAnimationRotate::objToAnimate)
            .Field("rotateValue", &SimpleAnimationRotate::rotateValue)
            .Field("rotateType", &SimpleAnimationRotate::rotateType)
            .Field("curve", &SimpleAnimationRotate::curve)
            .Field("dur", &SimpleAnimationRotate::dur)
            .Field("startDelay", &SimpleAnimationRotate::startDelay);
    }
};

}  // namespace game

ENG_ENUM_NAMES(game::SimpleAnimationRotate::RotateType, "RotateTo", "RotateBy")
