/*
 * Enters and leaves the physics world with the component's enable hooks, and works out the shape's
 * world pose and box. Both are computed from the transform at each call, so they can be ahead of
 * what the last physics step used.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"

namespace eng {

Collider::Collider() = default;

Collider::~Collider() {
    // The world takes colliders out in OnDisable; this only matters for one
    // that never got its disable hook.
    if (physics_) physics_->Remove(*this);
}

void Collider::OnEnable() { world().GetSystem<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

void Collider::WorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = center == Vec3::zero() ? t.position() : t.TransformPoint(center);
    rotation = t.rotation();
}

Bounds Collider::bounds() const {
    Vec3 s = transform().lossyScale();
    ColliderShape shape = WorldShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    Vec3 p;
    Quat q;
    WorldPose(p, q);
    const Vec3 axes[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    Vec3 e;
    switch (shape.kind) {
        case ShapeKind::Box:
            // The half size along world axis i sums what each box axis reaches along it: a unit
            // box turned 45 degrees about y gets 0.5 * 0.707 + 0.5 * 0.707 = 0.707 in x and z.
            for (int i = 0; i < 3; ++i)
                e[i] = std::abs(axes[0][i]) * shape.halfExtents.x + std::abs(axes[1][i]) * shape.halfExtents.y +
                       std::abs(axes[2][i]) * shape.halfExtents.z;
            break;
        case ShapeKind::Sphere:
            e = {shape.radius, shape.radius, shape.radius};
            break;
        case ShapeKind::Capsule: {
            // Only the segment's reach depends on the rotation; the caps add the radius on every
            // axis.
            Vec3 a = axes[shape.axis] * shape.halfSegment;
            e = {std::abs(a.x) + shape.radius, std::abs(a.y) + shape.radius, std::abs(a.z) + shape.radius};
            break;
        }
    }
    return {p, e * 2.0f};
}

}  // namespace eng
