#pragma once
// The world's physics: a Bullet dynamics world holding every enabled collider
// and rigid body, stepped once per fixed physics step, and the trigger
// contacts derived from it. Components reach it with
// world().GetSystem<PhysicsWorld>().
//
// One physics step (OnPhysicsStep, after every component's physics-step hook):
//  1. Shapes of kinematic bodies and of colliders without a body move to
//     their objects' world poses and lossy scales; a non-kinematic body whose
//     object was moved by the game since the last step is moved there too.
//  2. Bullet advances by exactly fixedDt, once.
//  3. Non-kinematic bodies write their poses back to their objects.
//  4. Trigger contacts are dispatched (see below).
//
// Trigger contacts. A pair of colliders touches when at least one is a
// trigger and Bullet's narrow phase found a point of real shape contact
// (penetration, not just overlapping bounding boxes) in step 2, that is, at
// the poses of step 1. Each step the sorted set of touching pairs (ordered by
// the colliders' creation sequence) is compared with the previous step's:
// new pairs get OnTriggerEnter, pairs in both get OnTriggerStay, vanished
// pairs get OnTriggerExit, all in one pass in pair order. A collider leaving
// the world (disabled, its object deactivated or destroyed) ends its pairs:
// their exits come first in the next step's dispatch, before that step's
// pairs. Each event goes to both sides: to every enabled, started component
// on the collider's object and, when the collider's body sits on a parent,
// on the body's object too, each with the other side's collider - which, on
// an exit, may already be destroyed (it stays readable for that call).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/math/Vec3.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class Collider;
class Rigidbody;
class World;

class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void OnPhysicsStep(float fixedDt) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    // Colliders on these layers neither collide nor touch (both directions),
    // from the next step on. Layers are read when a pair forms and for every
    // contact at every step, so an object that changes its layer leaves
    // contacts its new layer ignores at once. Triggers on a layer that
    // ignores itself (a school's fish) are never tested against each other,
    // so such a layer costs per trigger, not per pair of them.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // See Physics::Raycast.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = LayerMask::kEverything, bool includeTriggers = false);
    // Moves every shape to its object's current pose now (step 1 above),
    // for a query that must see objects moved since the last step.
    void SyncTransforms();

    // Physics steps taken so far.
    uint64_t stepCount() const;
    // Pairs touching after the last step.
    size_t touchingPairCount() const;

    // Called by Collider and Rigidbody from their enable and disable hooks.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
