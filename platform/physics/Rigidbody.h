#pragma once
// A rigid body: moves its object by physics.
//
// Non-kinematic: Bullet moves it by its velocity (and gravity when
// useGravity), it collides with solid colliders, and after every physics
// step its pose is written to the object's transform. Setting the object's
// position or rotation yourself moves the body there at the next step,
// keeping its velocity.
// Kinematic: the body follows its object's transform at every step (mass and
// velocity ignored); it pushes non-kinematic bodies but nothing pushes it.
//
// Its shape is made of the solid colliders on its object and below it (down
// to the next Rigidbody). The body is in the world while the component is
// enabled on an active object. Field changes (mass, flags, drags,
// constraints) take effect at the next physics step.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/runtime/Component.h"

class btCompoundShape;
class btRigidBody;

namespace eng {

class Collider;
class PhysicsWorld;

class Rigidbody final : public Component {
    ENG_COMPONENT(Rigidbody)
public:
    float mass = 1.0f;
    // Fraction of the velocity lost per second (0: none); drag * dt per step.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    uint32_t constraints = RigidbodyConstraints::None;  // RigidbodyConstraints bits

    static void DeclareFields(Fields<Rigidbody>& f) {
        f.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("freezeRotation", &Rigidbody::freezeRotation)
            .Field("constraints", &Rigidbody::constraints);
    }

    Rigidbody();
    ~Rigidbody() override;

    // Linear velocity in metres per second. A kinematic body reports the
    // velocity of its last move; setting it on a kinematic body is kept
    // for when it stops being kinematic.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // Angular velocity in radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // Applies at the centre of mass. Ignored by kinematic bodies.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);

    // The body's pose as physics last left it (the object's when not in the world).
    Vec3 position() const;
    Quat rotation() const;

    bool inWorld() const { return physics_ != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsBodies;
    friend class PhysicsWorld;
    bool Dynamic() const;  // in the world and moved by physics

    PhysicsWorld* physics_ = nullptr;
    int slot_ = -1;
    int bodyId_ = 0;  // tells Bullet's pair filter which colliders share a body
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> solids_;    // compound child i is solids_[i]
    std::vector<Collider*> triggers_;  // triggers that report for this body
    // What Bullet was last given, to apply field changes only when they change.
    bool builtKinematic_ = false;
    float builtMass_ = -1;
    float builtDrag_ = -1, builtAngularDrag_ = -1, builtDt_ = -1;
    bool builtGravity_ = false;
    uint32_t builtConstraints_ = 0xFFFFFFFFu;
    bool shapeDirty_ = false;
    // The object's pose as of the last write-back; a different pose means the
    // game moved the object itself.
    Vec3 lastPosition_{};
    Quat lastRotation_{};
    Vec3 pendingVelocity_{};
    Vec3 pendingAngularVelocity_{};
    bool velocityPending_ = false;
    bool angularVelocityPending_ = false;
};

}  // namespace eng
