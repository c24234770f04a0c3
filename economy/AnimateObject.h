#pragma once
// One object of an island that grows in when the island unlocks. `scale` is
// overwritten at start-up with the object's designed local scale.
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct AnimateObject {
    eng::Vec3 scale{};
    eng::Ref<eng::GameObject> obj;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("scale", &AnimateObject::scale).Field("obj", &AnimateObject::obj);
    }
};

}  // namespace game
