#pragma once
// One move of an animation sequence: `objToAnimate` goes to `moveValue`
// (MoveTo) or by it from the list's running target (MoveBy), in world or
// local coordinates, over `dur` seconds eased by `curve`, after waiting
// `startDelay` seconds once the entry before it has finished. `name` is a
// label for designers.
#include <string>

#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"
#include "platform/tween/AnimationCurve.h"

namespace game {

struct SimpleAnimationMove {
    enum class MoveType { MoveTo, MoveBy };

    std::string name;
    eng::Ref<eng::GameObject> objToAnimate;
    eng::Vec3 moveValue{};
    MoveType moveType = MoveType::MoveTo;
    eng::AnimationCurve curve;  // normalised time -> normalised progress
    bool useLocalPosition = false;
    float dur = 0;         // seconds
    float startDelay = 0;  // seconds

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &SimpleAnimationMove::name)
            .Field("objToAnimate", &SimpleAnimationMove::objToAnimate)
            .Field("moveValue", &SimpleAnimationMove::moveValue)
            .Field("moveType", &SimpleAnimationMove::moveType)
            .Field("curve", &SimpleAnimationMove::curve)
            .Field("useLocalPosition", &SimpleAnimationMove::useLocalPosition)
            .Field("dur", &SimpleAnimationMove::dur)
            .Field("startDelay", &SimpleAnimationMove::startDelay);
    }
};

}  // namespace game

ENG_ENUM_NAMES(game::SimpleAnimationMove::MoveType, "MoveTo", "MoveBy")
