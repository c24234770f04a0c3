#pragma once
// A capsule collider: a segment along the object's local axis `direction`
// (0 x, 1 y, 2 z) swept by a sphere of `radius`; `height` is the full length
// from cap to cap (a height below 2 * radius gives a sphere). The height
// scales with the object's scale along the axis, the radius with the larger
// of the other two scale components.
#include "platform/physics/Collider.h"

namespace eng {

class CapsuleCollider final : public Collider {
    ENG_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void DeclareFields(Fields<CapsuleCollider>& f) {
        f.Field("isTrigger", &CapsuleCollider::isTrigger)
            .Field("center", &CapsuleCollider::center)
            .Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
    }

    ColliderShape WorldShape(Vec3 scale) const override;
};

}  // namespace eng
