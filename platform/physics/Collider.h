#pragma once
// Base of the box, sphere and capsule colliders: a shape that follows its
// object's world position, rotation and lossy scale.
//
// A collider is in the physics world exactly while it is enabled on an active
// object (OnEnable adds it, OnDisable - also on deactivation and before
// destruction - takes it out). A solid collider on an object with a
// Rigidbody, or below one, becomes part of that body's shape; every other
// collider keeps its own place in the world and is moved to its object's pose
// at the start of each physics step.
//
// A trigger (isTrigger) does not push anything; it reports OnTriggerEnter,
// OnTriggerStay and OnTriggerExit with every collider its shape touches,
// whether or not either side has a body (see PhysicsWorld for when).
#include <cstdint>
#include <memory>

#include "platform/math/Quat.h"
#include "platform/physics/ColliderShape.h"
#include "platform/render/Bounds.h"
#include "platform/runtime/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace eng {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    // Offset of the shape's centre, in the object's local space (scaled).
    Vec3 center{};

    Collider();
    ~Collider() override;

    // The body this collider moves with (its own object's or the nearest one
    // above it), or null. Set while the collider is in the world.
    Rigidbody* attachedRigidbody() const { return body_; }
    // The world-space box around the shape at its object's current pose.
    Bounds bounds() const;
    // Whether the collider is in the physics world.
    bool inWorld() const { return physics_ != nullptr; }

    // The shape in world units for an object of this (absolute) lossy scale.
    virtual ColliderShape WorldShape(Vec3 scale) const = 0;
    // World pose of the shape's centre, from the object's current transform.
    void WorldPose(Vec3& position, Quat& rotation) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsBodies;
    friend class PhysicsWorld;
    friend class TriggerContacts;
    PhysicsWorld* physics_ = nullptr;
    Rigidbody* body_ = nullptr;
    int slot_ = -1;        // index among the world's free-standing colliders
    int childIndex_ = -1;  // index in the body's compound shape
    int treeLayer_ = -1;   // free trigger kept in TriggerTrees: its tree
    bool builtTrigger_ = false;
    bool removedInDispatch_ = false;
    ColliderShape builtShape_{};
    Vec3 childPosition_{};  // pose within the body, as last given to Bullet
    Quat childRotation_{};
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // free-standing colliders only
};

}  // namespace eng
