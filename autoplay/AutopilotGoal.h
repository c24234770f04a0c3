#pragma once
// One step of the autopilot's plan: where to take which body, or which
// button to tap, and in words what it is for (the stall report names it).
#include <string>

#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct AutopilotGoal {
    enum class Kind {
        Walk,  // the character to `target`
        Sail,  // the boat to `target`
        Tap,   // `button`, in either body, standing still
        Wait,  // nothing to do but wait (a stall if it lasts)
        Done,  // nothing left to buy
    };
    Kind kind = Kind::Wait;
    eng::Vec3 target{};
    eng::Ref<eng::GameObject> button;
    // Tapped first when `button` is not under the finger (its panel closed).
    eng::Ref<eng::GameObject> opener;
    std::string what;
};

}  // namespace game
