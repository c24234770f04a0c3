#pragma once
// A sphere collider of `radius` around `center`. Under a non-uniform scale
// the sphere stays round and takes the largest scale component.
#include "platform/physics/Collider.h"

namespace eng {

class SphereCollider final : public Collider {
    ENG_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    static void DeclareFields(Fields<SphereCollider>& f) {
        f.Field("isTrigger", &SphereCollider::isTrigger)
            .Field("center", &SphereCollider::center)
            .Field("radius", &SphereCollider::radius);
    }

    ColliderShape WorldShape(Vec3 scale) const override;
};

}  // namespace eng
