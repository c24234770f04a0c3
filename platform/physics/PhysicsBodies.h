#pragma once
// Where the physics world's colliders and rigid bodies live in Bullet, and
// the two ends of a physics step that move them: Sync before Bullet steps,
// WriteBack after. Part of PhysicsWorld (which owns one and says what a step
// does); only the physics sources include this.
//
// A rigid body is a btRigidBody whose shape is a compound of its solid
// colliders (child i of the compound is Rigidbody::solids_[i]; Bullet's
// removeChildShapeByIndex moves the last child into the gap, and so do we).
// Every other collider - triggers, and solids without a body - is a
// btCollisionObject of its own, flagged static and moved by Sync. Triggers
// also carry CF_NO_CONTACT_RESPONSE, so Bullet computes their contacts but
// never pushes anything with them. A trigger on a layer that ignores itself
// is kept in TriggerTrees instead of Bullet's broadphase.
#include <memory>
#include <vector>

#include "platform/math/Vec3.h"

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;

namespace eng {

class Collider;
class PhysicsWorld;
class Rigidbody;
class TriggerTrees;

class PhysicsBodies {
public:
    PhysicsBodies(PhysicsWorld& owner, btDiscreteDynamicsWorld& dynamics, TriggerTrees& trees);
    ~PhysicsBodies();
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;

    // A collider entering the world joins the nearest body on its object or
    // above it (as a compound child when solid), or stands alone; leaving,
    // it lets go of its Bullet shape (kept until the step has run).
    void Attach(Collider& c);
    void Detach(Collider& c);
    // A body entering the world takes in the colliders already there that
    // now move with it; leaving, it hands them back to a body higher up or
    // to themselves.
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);

    // Step 1 of a physics step of length dt: every shape to its object's
    // pose and scale, field changes to Bullet, and colliders that became or
    // stopped being triggers, or whose layer now belongs elsewhere, re-homed
    // (their contacts carry on).
    void Sync(float dt);
    // Sync with the last step's length, for queries between steps.
    void SyncAtLastStepLength() { Sync(lastDt_); }
    // Step 3: non-kinematic bodies' poses to their objects.
    void WriteBack();
    // After Bullet's step: shapes replaced during Sync may go now.
    void ReleaseRetiredShapes();

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    // Lets go of everything still registered without touching its component
    // (objects are gone when the world destroys its systems).
    void ReleaseAll();

    // The collider a Bullet object stands for; for a body, the compound
    // child `childIndex` (or its only solid when the index is unknown).
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);

private:
    void AddFree(Collider& c);
    void RemoveFree(Collider& c);
    void LeaveHome(Collider& c);  // out of Bullet's broadphase or its tree
    void AddChild(Rigidbody& b, Collider& c);
    void RemoveChild(Rigidbody& b, Collider& c);
    void RefreshAabb(Rigidbody& b);
    void ApplyBodySettings(Rigidbody& rb, float dt, bool first);

    PhysicsWorld& owner_;
    btDiscreteDynamicsWorld& dynamics_;
    TriggerTrees& trees_;
    Vec3 gravity_{0, -9.81f, 0};
    float lastDt_ = 0.02f;
    int nextBodyId_ = 1;

    std::vector<Collider*> freeColliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> rehome_;
    std::vector<Collider*> rebuild_;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes_;
};

}  // namespace eng
