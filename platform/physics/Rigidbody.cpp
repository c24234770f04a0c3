/*
 * Lets game code read and change a Bullet body's motion, and keeps working while there is no body
 * to act on. Enabling registers the component with PhysicsWorld; disabling or destroying it takes
 * it out. While physics moves the body, setters and forces go straight to Bullet; otherwise a
 * velocity is stored and flagged as pending.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"

namespace eng {

using bullet::FromBt;
using bullet::ToBt;

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::OnEnable() { world().GetSystem<PhysicsWorld>().Add(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

// builtKinematic_ is the mode Bullet was last given, isKinematic the one now asked for. Both must
// be off, so between a change and its sync new velocities are stored as pending.
bool Rigidbody::Dynamic() const { return physics_ && !builtKinematic_ && !isKinematic; }

Vec3 Rigidbody::velocity() const {
    if (physics_ && (builtKinematic_ || !velocityPending_)) return FromBt(body_->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    pendingVelocity_ = v;
    if (Dynamic()) {
        // setLinearVelocity does not apply the linear factor itself; without the product, an axis
        // whose factor is 0 would still move.
        body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
        velocityPending_ = false;
    } else {
        velocityPending_ = true;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (physics_ && (builtKinematic_ || !angularVelocityPending_)) return FromBt(body_->getAngularVelocity());
    return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    pendingAngularVelocity_ = w;
    if (Dynamic()) {
        body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
        angularVelocityPending_ = false;
    } else {
        angularVelocityPending_ = true;
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    if (!Dynamic()) {
        // Not in the world yet: an instant change is kept for when it is.
        if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange) {
            // The floor avoids dividing by a zero mass. An impulse of 6 on mass 2 adds 3 to the
            // velocity.
            Vec3 dv = mode == ForceMode::Impulse ? force / std::max(mass, 1e-7f) : force;
            SetVelocity(velocity() + dv);
        }
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(f); break;
        // Bullet divides a force by the mass, so multiplying first cancels it out.
        case ForceMode::Acceleration: body_->applyCentralForce(f * std::max(mass, 1e-7f)); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange:
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
}

Vec3 Rigidbody::position() const {
    return physics_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return physics_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

}  // namespace eng
