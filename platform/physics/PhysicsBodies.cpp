/*
 * Mirrors colliders and rigidbodies into Bullet and copies simulated poses back. A solid collider
 * under a body becomes a child of that body's compound shape; every other collider gets a
 * collision object of its own. Sync carries fields and transforms into Bullet before a step,
 * comparing them with the built and last values kept on each object, and WriteBack carries the
 * poses of non-kinematic bodies out after it. Replaced shapes wait in retiredShapes_ until
 * ReleaseRetiredShapes, because Bullet may still look at them.
 */
#include "platform/physics/PhysicsBodies.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerTrees.h"
#include "platform/runtime/World.h"

namespace eng {

using namespace bullet;  // conversions, owner tags and collision groups

namespace {

// Smallest half extent or radius handed to Bullet, so that a collider scaled to zero still has a
// little volume.
constexpr float kMinExtent = 1e-4f;

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ShapeKind::Box:
            return std::make_unique<btBoxShape>(btVector3(std::max(s.halfExtents.x, kMinExtent),
                                                          std::max(s.halfExtents.y, kMinExtent),
                                                          std::max(s.halfExtents.z, kMinExtent)));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        case ShapeKind::Capsule: {
            const float r = std::max(s.radius, kMinExtent);
            // Bullet's capsule height is the distance between the cap centres, without the caps.
            const float h = 2.0f * s.halfSegment;
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

// Bullet damps by v *= (1 - d)^dt; drag here removes drag * dt of the
// velocity per step.
float BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Drag 1 at dt 0.02 keeps 0.98 per step, so d = 1 - 0.98^50, about 0.636, and Bullet's (1 -
    // d)^0.02 gives 0.98 again. Once drag * dt reaches 1, keep is 0 and d is 1, which stops the
    // body in each step.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

ColliderShape ShapeOf(const Collider& c) {
    Vec3 s = c.transform().lossyScale();
    return c.WorldShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

btTransform FreePose(const Collider& c) {
    Vec3 p;
    Quat q;
    c.WorldPose(p, q);
    return Pose(p, q.normalized());
}

// The collider's pose relative to its body's object.
void ChildPose(const Rigidbody& b, const Collider& c, Vec3& p, Quat& q) {
    if (&c.gameObject() == &b.gameObject()) {
        // On the body's own object the offset is formed without a trip through world space, so
        // rounding in the world position cannot make the child look moved in Sync.
        p = Vec3::Scale(c.center, b.transform().lossyScale());
        q = Quat::identity();
        return;
    }
    Vec3 cp;
    Quat cq;
    c.WorldPose(cp, cq);
    // Only rotation and position are undone, since Bullet poses carry no scale. The scale is
    // already contained in the world offset and in the shape itself.
    Quat inv = b.transform().rotation().inverse();
    p = inv * (cp - b.transform().position());
    q = (inv * cq).normalized();
}

// The nearest body in the world on the collider's object or above it.
Rigidbody* FindBody(const Collider& c) {
    // The collider's own object is tried first, then each parent. The inWorld() test matters to
    // RemoveBody, which relies on the leaving body being passed over.
    for (const GameObject* o = &c.gameObject(); o;) {
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->inWorld() && !b->IsDestroyed()) return b;
        const Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace

PhysicsBodies::PhysicsBodies(PhysicsWorld& owner, btDiscreteDynamicsWorld& dynamics, TriggerTrees& trees)
    : owner_(owner), dynamics_(dynamics), trees_(trees) {
    dynamics_.setGravity(ToBt(gravity_));
}

PhysicsBodies::~PhysicsBodies() { ReleaseAll(); }

// Takes everything out of Bullet without finding new places for the colliders, as RemoveBody
// would. Clearing physics_ keeps a collider's later OnDisable or destructor from calling into a
// world that is gone.
void PhysicsBodies::ReleaseAll() {
    for (Rigidbody* b : bodies_) {
        // Has to come before the removal, which destroys the proxy behind this handle.
        trees_.Forget(b->body_->getBroadphaseHandle());
        dynamics_.removeRigidBody(b->body_.get());
        b->physics_ = nullptr;
    }
    for (Collider* c : freeColliders_) {
        LeaveHome(*c);
        c->physics_ = nullptr;
    }
    bodies_.clear();
    freeColliders_.clear();
}

// Finds the collider behind a Bullet object. For a body, childIndex is looked up in solids_, which
// has the same order as the compound's children. If the index is out of range, a body with a
// single solid still has a clear answer; with several the result is null.
Collider* PhysicsBodies::ColliderOf(const btCollisionObject* o, int childIndex) {
    if (Collider* c = AsCollider(o)) return c;
    if (Rigidbody* b = AsBody(o)) {
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids_.size())
            return b->solids_[static_cast<size_t>(childIndex)];
        if (b->solids_.size() == 1) return b->solids_[0];
    }
    return nullptr;
}

// Expects a collider that has no place yet, and picks one for it. The body and shape are stored
// first because AddChild and AddFree read them.
void PhysicsBodies::Attach(Collider& c) {
    Rigidbody* b = FindBody(c);
    c.body_ = b;
    c.builtTrigger_ = c.isTrigger;
    c.builtShape_ = ShapeOf(c);
    c.shape_ = MakeShape(c.builtShape_);
    if (b && !c.isTrigger) {
        AddChild(*b, c);
        return;
    }
    // A trigger stays out of the compound but is listed with its body, so that RemoveBody can find
    // it a new owner.
    if (b) b->triggers_.push_back(&c);
    AddFree(c);
}

void PhysicsBodies::Detach(Collider& c) {
    // The stored index tells where the collider sits now; isTrigger may have been changed since it
    // was attached.
    if (c.childIndex_ >= 0) {
        RemoveChild(*c.body_, c);
    } else {
        RemoveFree(c);
        if (c.body_) std::erase(c.body_->triggers_, &c);
    }
    c.body_ = nullptr;
    // A compound's algorithms may still look at the old child shape until
    // they see the compound's new revision in the next step.
    if (c.shape_) retiredShapes_.push_back(std::move(c.shape_));
}

void PhysicsBodies::AddFree(Collider& c) {
    // The object outlives Detach and is used again here, so its address stays the same when a
    // collider changes its place.
    if (!c.object_) c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    btTransform pose = FreePose(c);
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    o.setUserPointer(&c);
    o.setUserIndex(kOwnerCollider);
    o.setUserIndex2(LayerOf(c.gameObject()));
    o.setUserIndex3(c.body_ ? c.body_->bodyId_ : 0);
    c.slot_ = static_cast<int>(freeColliders_.size());
    freeColliders_.push_back(&c);
    // The chosen tree is remembered because LeaveHome must take the collider out of the place it
    // was put in, even if its layer has changed since.
    c.treeLayer_ = trees_.HomeOf(c.isTrigger, LayerOf(c.gameObject()));
    if (c.treeLayer_ >= 0)
        trees_.Add(o, c.treeLayer_);
    else if (c.isTrigger)
        dynamics_.addCollisionObject(&o, kGroupTrigger, kMaskTrigger);
    else
        dynamics_.addCollisionObject(&o, kGroupStatic, kMaskStatic);
}

void PhysicsBodies::LeaveHome(Collider& c) {
    btCollisionObject& o = *c.object_;
    if (c.treeLayer_ >= 0) {
        trees_.Remove(o);
        c.treeLayer_ = -1;
        return;
    }
    // As with bodies, the trees must drop the proxy before Bullet destroys it.
    trees_.Forget(o.getBroadphaseHandle());
    dynamics_.removeCollisionObject(&o);
}

void PhysicsBodies::RemoveFree(Collider& c) {
    LeaveHome(c);
    const auto slot = static_cast<size_t>(c.slot_);
    // The last entry fills the gap: removing B from A B C D leaves A D C, with D's slot set to 1.
    // If c is itself the last entry it is copied onto itself, which is why its slot_ is reset only
    // at the end.
    freeColliders_[slot] = freeColliders_.back();
    freeColliders_[slot]->slot_ = c.slot_;
    freeColliders_.pop_back();
    c.slot_ = -1;
}

// So that a query before the next step sees the body's new outline.
void PhysicsBodies::RefreshAabb(Rigidbody& b) {
    // There is no handle when RemoveBody detaches the solids, as the body has already left Bullet
    // by then.
    if (b.body_->getBroadphaseHandle()) dynamics_.updateSingleAabb(b.body_.get());
}

void PhysicsBodies::AddChild(Rigidbody& b, Collider& c) {
    ChildPose(b, c, c.childPosition_, c.childRotation_);
    b.compound_->addChildShape(Pose(c.childPosition_, c.childRotation_), c.shape_.get());
    // The index must fit both the compound and solids_, so the two lists have to grow together.
    c.childIndex_ = static_cast<int>(b.solids_.size());
    b.solids_.push_back(&c);
    // Makes the next ApplyBodySettings work out the inertia again for the new set of children.
    b.shapeDirty_ = true;
    RefreshAabb(b);
}

void PhysicsBodies::RemoveChild(Rigidbody& b, Collider& c) {
    const auto i = static_cast<size_t>(c.childIndex_);
    // Bullet moves its last child into the gap. The same swap on solids_ below keeps every
    // childIndex_ valid.
    b.compound_->removeChildShapeByIndex(c.childIndex_);
    b.solids_[i] = b.solids_.back();
    b.solids_[i]->childIndex_ = c.childIndex_;
    b.solids_.pop_back();
    c.childIndex_ = -1;
    b.shapeDirty_ = true;
    RefreshAabb(b);
}

// Gives Bullet the body's current field values; re-adds the body when it
// switches between kinematic and not (Bullet sorts bodies on adding).
void PhysicsBodies::ApplyBodySettings(Rigidbody& rb, float dt, bool first) {
    btRigidBody& body = *rb.body_;
    const bool kinematic = rb.isKinematic;
    // Bullet treats zero mass as immovable, so a dynamic body's mass is held just above it.
    const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-7f);
    const bool readd = first || kinematic != rb.builtKinematic_;
    if (readd || mass != rb.builtMass_ || rb.shapeDirty_) {
        if (readd && !first) {
            trees_.Forget(body.getBroadphaseHandle());
            dynamics_.removeRigidBody(&body);
        }
        btVector3 inertia(0, 0, 0);
        if (!kinematic) rb.compound_->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        if (readd) {
            if (!first) {
                // No velocity carried over a switch unless the game asked for one.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setInterpolationWorldTransform(body.getWorldTransform());
            }
            if (kinematic)
                dynamics_.addRigidBody(&body, kGroupKinematic, kMaskKinematic);
            else
                dynamics_.addRigidBody(&body, kGroupDynamic, kMaskDynamic);
            // Turns sleeping off, so a resting body stays in the simulation and needs no waking
            // when something changes.
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
        rb.builtKinematic_ = kinematic;
        rb.builtMass_ = mass;
        rb.shapeDirty_ = false;
    }
    const bool gravityOn = rb.useGravity && !kinematic;
    // Only a switch of the flag or a re-added body needs this call; a new gravity vector reaches
    // the bodies through SetGravity.
    if (readd || gravityOn != rb.builtGravity_) {
        body.setGravity(gravityOn ? ToBt(gravity_) : btVector3(0, 0, 0));
        rb.builtGravity_ = gravityOn;
    }
    // The converted damping depends on the step length, so a new dt needs new values even when
    // both drags are unchanged.
    if (rb.drag != rb.builtDrag_ || rb.angularDrag != rb.builtAngularDrag_ || dt != rb.builtDt_) {
        body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        rb.builtDrag_ = rb.drag;
        rb.builtAngularDrag_ = rb.angularDrag;
        rb.builtDt_ = dt;
    }
    uint32_t cons = rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::FreezeRotation : 0u);
    if (cons != rb.builtConstraints_) {
        // Factor 0 locks an axis and 1 leaves it free.
        auto keep = [cons](uint32_t bit) { return (cons & bit) ? 0.0f : 1.0f; };
        body.setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                       keep(RigidbodyConstraints::FreezePositionY),
                                       keep(RigidbodyConstraints::FreezePositionZ)));
        btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                          keep(RigidbodyConstraints::FreezeRotationZ));
        body.setAngularFactor(angular);
        // The factor only holds back later changes, so spin already present about a newly frozen
        // axis is taken out here.
        body.setAngularVelocity(body.getAngularVelocity() * angular);
        rb.builtConstraints_ = cons;
    }
    // Requested velocities are applied after the factors above, so frozen axes get none of them.
    // On a kinematic body the request stays pending.
    if (!kinematic) {
        if (rb.velocityPending_) {
            body.setLinearVelocity(ToBt(rb.pendingVelocity_) * body.getLinearFactor());
            rb.velocityPending_ = false;
        }
        if (rb.angularVelocityPending_) {
            body.setAngularVelocity(ToBt(rb.pendingAngularVelocity_) * body.getAngularFactor());
            rb.angularVelocityPending_ = false;
        }
    }
}

void PhysicsBodies::AddBody(Rigidbody& rb) {
    // FindBody accepts only bodies in the world, so this must be set before any collider is
    // attached below.
    rb.physics_ = &owner_;
    rb.compound_ = std::make_unique<btCompoundShape>(false, 1);
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rb.compound_.get());
    rb.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *rb.body_;
    body.setUserPointer(&rb);
    body.setUserIndex(kOwnerBody);
    rb.bodyId_ = nextBodyId_++;
    if (nextBodyId_ <= 0) nextBodyId_ = 1;
    body.setUserIndex2(LayerOf(rb.gameObject()));
    body.setUserIndex3(rb.bodyId_);
    // Without this flag Bullet would give the body the world's gravity on adding it, whatever
    // useGravity says.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const Transform& t = rb.transform();
    rb.lastPosition_ = t.position();
    rb.lastRotation_ = t.rotation();
    btTransform pose = Pose(rb.lastPosition_, rb.lastRotation_.normalized());
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    rb.builtKinematic_ = rb.isKinematic;
    // These values stand outside the usual settings, so the first ApplyBodySettings finds a
    // difference and hands everything to Bullet.
    rb.builtMass_ = -1;
    rb.builtGravity_ = false;
    rb.builtDrag_ = rb.builtAngularDrag_ = rb.builtDt_ = -1;
    rb.builtConstraints_ = 0xFFFFFFFFu;
    rb.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    ApplyBodySettings(rb, lastDt_, true);

    // Colliders already in the world that now move with this body.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
        if (c->physics_ && c->body_ != &rb && FindBody(*c) == &rb) {
            // Reached only by colliders whose nearest body is now this one; those below a closer
            // body stay with it.
            Detach(*c);
            Attach(*c);
        }
    // The solids just added changed the compound, so the mass properties set above are out of
    // date.
    if (rb.shapeDirty_) ApplyBodySettings(rb, lastDt_, false);
}

void PhysicsBodies::RemoveBody(Rigidbody& rb) {
    trees_.Forget(rb.body_->getBroadphaseHandle());
    dynamics_.removeRigidBody(rb.body_.get());
    // Cleared before the colliders are attached again, so that FindBody skips this body and goes
    // on to the next one above.
    rb.physics_ = nullptr;
    const auto slot = static_cast<size_t>(rb.slot_);
    bodies_[slot] = bodies_.back();
    bodies_[slot]->slot_ = rb.slot_;
    bodies_.pop_back();
    rb.slot_ = -1;
    // Its colliders stay in the world, on their own or with a body higher up.
    rehome_.assign(rb.solids_.begin(), rb.solids_.end());
    rehome_.insert(rehome_.end(), rb.triggers_.begin(), rb.triggers_.end());
    for (Collider* c : rehome_) {
        Detach(*c);
        Attach(*c);
    }
    rehome_.clear();
    rb.solids_.clear();
    rb.triggers_.clear();
    rb.body_.reset();
    rb.compound_.reset();
}

void PhysicsBodies::Sync(float dt) {
    // Kept for AddBody, which has no step length of its own but needs one for the damping.
    lastDt_ = dt;
    for (Rigidbody* rb : bodies_) {
        btRigidBody& body = *rb->body_;
        bool childMoved = false;
        for (Collider* c : rb->solids_) {
            if (c->isTrigger != c->builtTrigger_) {
                // Only queued here, because Detach would change solids_ in the middle of this
                // loop.
                rehome_.push_back(c);
                continue;
            }
            ColliderShape s = ShapeOf(*c);
            if (s != c->builtShape_) {
                rebuild_.push_back(c);
                continue;
            }
            Vec3 p;
            Quat q;
            ChildPose(*rb, *c, p, q);
            if (p != c->childPosition_ || q != c->childRotation_) {
                c->childPosition_ = p;
                c->childRotation_ = q;
                // The last argument puts off the compound's bounding box, which is then computed
                // once after all children have moved.
                rb->compound_->updateChildTransform(c->childIndex_, Pose(p, q), false);
                childMoved = true;
            }
        }
        if (childMoved) rb->compound_->recalculateLocalAabb();
        ApplyBodySettings(*rb, dt, false);

        body.setUserIndex2(LayerOf(rb->gameObject()));
        const Transform& t = rb->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (rb->builtKinematic_) {
            // Bullet derives the kinematic velocity from the previous pose.
            body.setWorldTransform(Pose(p, q.normalized()));
        } else if (p != rb->lastPosition_ || q != rb->lastRotation_) {
            // Reached only when the transform differs from the pose recorded last, so something
            // other than the simulation moved the object. Otherwise Bullet's own pose stands.
            btTransform pose = Pose(p, q.normalized());
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
        }
        rb->lastPosition_ = p;
        rb->lastRotation_ = q;
    }
    // Solid children whose shape changed: a rebuilt shape replaces the
    // old one in place, by re-adding the children in order.
    for (Collider* c : rebuild_) {
        Rigidbody& rb = *c->body_;
        c->builtShape_ = ShapeOf(*c);
        retiredShapes_.push_back(std::move(c->shape_));
        c->shape_ = MakeShape(c->builtShape_);
        // All children are taken out and put back in solids_ order, so each childIndex_ stays
        // right. Another child still waiting in rebuild_ goes in with its old shape and is
        // replaced at its own turn.
        while (rb.compound_->getNumChildShapes() > 0)
            rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
        for (Collider* child : rb.solids_) {
            ChildPose(rb, *child, child->childPosition_, child->childRotation_);
            rb.compound_->addChildShape(Pose(child->childPosition_, child->childRotation_), child->shape_.get());
        }
        rb.shapeDirty_ = true;
        ApplyBodySettings(rb, dt, false);
    }
    rebuild_.clear();

    for (Collider* c : freeColliders_) {
        if (c->isTrigger != c->builtTrigger_) {
            rehome_.push_back(c);
            continue;
        }
        const int layer = LayerOf(c->gameObject());
        if (trees_.HomeOf(c->builtTrigger_, layer) != c->treeLayer_) {
            rehome_.push_back(c);
            continue;
        }
        btCollisionObject& o = *c->object_;
        ColliderShape s = ShapeOf(*c);
        if (s != c->builtShape_) {
            btOverlappingPairCache& pairs =
                c->treeLayer_ >= 0 ? trees_.pairs() : *dynamics_.getBroadphase()->getOverlappingPairCache();
            // The pairs hold contact algorithms made for the old shape; dropping them lets Bullet
            // create fitting ones for the new shape.
            pairs.cleanProxyFromPairs(o.getBroadphaseHandle(), dynamics_.getDispatcher());
            c->builtShape_ = s;
            retiredShapes_.push_back(std::move(c->shape_));
            c->shape_ = MakeShape(s);
            o.setCollisionShape(c->shape_.get());
        }
        o.setWorldTransform(FreePose(*c));
        o.setUserIndex2(layer);
        if (c->treeLayer_ >= 0) trees_.Moved(o);
    }
    // A collider that became a trigger (or stopped being one), or whose
    // layer now belongs in another tree, takes its new place; its contacts
    // carry on as before.
    for (Collider* c : rehome_) {
        // Runs after the loops above, because both calls change solids_ and freeColliders_.
        Detach(*c);
        Attach(*c);
    }
    rehome_.clear();
}

void PhysicsBodies::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        // A kinematic body follows its transform, so there is nothing to copy back.
        if (rb->builtKinematic_) continue;
        const btTransform& pose = rb->body_->getWorldTransform();
        Transform& t = rb->transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        // A body that may not turn keeps the object's rotation exactly.
        if ((rb->builtConstraints_ & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
            t.SetRotation(FromBt(pose.getRotation()).normalized());
        // Read from the transform and not from Bullet, so that rounding on the way in does not
        // look like a move by the game in the next Sync.
        rb->lastPosition_ = t.position();
        rb->lastRotation_ = t.rotation();
    }
}

void PhysicsBodies::ReleaseRetiredShapes() { retiredShapes_.clear(); }

void PhysicsBodies::SetGravity(Vec3 g) {
    gravity_ = g;
    // The bodies are flagged to ignore the world's value, so those using gravity get it one by one
    // below. A body that turns gravity on later takes gravity_ in ApplyBodySettings.
    dynamics_.setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (rb->builtGravity_) rb->body_->setGravity(ToBt(g));
}

}  // namespace eng
