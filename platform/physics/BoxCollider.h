#pragma once
// A box collider: `size` edge lengths in the object's local space, scaled by
// the object's lossy scale, centred on `center`, turned with the object.
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider final : public Collider {
    ENG_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};

    static void DeclareFields(Fields<BoxCollider>& f) {
        f.Field("isTrigger", &BoxCollider::isTrigger).Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
    }

    ColliderShape WorldShape(Vec3 scale) const override;
};

}  // namespace eng
