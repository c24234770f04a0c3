#pragma once
// How the physics world marks what it gives Bullet, shared by its parts.
// Only the physics sources include this (it pulls in Bullet's headers).
//
// A btCollisionObject's user pointer is its Collider or Rigidbody, told
// apart by user index 1; user index 2 holds the object's layer, user index 3
// the body it belongs to (0 for none), so that the broadphase's pair filter
// reads nothing but the collision objects.
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/LayerMask.h"
#include "platform/runtime/GameObject.h"

namespace eng {

class Collider;
class Rigidbody;

namespace bullet {

// What a btCollisionObject's user pointer points at.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

// Bullet collision groups (each side's group must be in the other's mask):
// two static solids, or a kinematic body and a static solid, never pair.
constexpr int kGroupStatic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupDynamic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kGroupAll = kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskDynamic = kGroupAll;
constexpr int kMaskTrigger = kGroupAll;

inline int LayerOf(const GameObject& o) { return (o.layer >= 0 && o.layer < LayerMask::kLayerCount) ? o.layer : 0; }

inline Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnerCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
inline Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnerBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

}  // namespace bullet
}  // namespace eng
