// Design notes.
//
// Where colliders live in Bullet. A rigid body is a btRigidBody whose shape
// is a compound of its solid colliders (child i of the compound is
// Rigidbody::solids_[i]; Bullet's removeChildShapeByIndex moves the last
// child into the gap, and so do we). Every other collider - triggers, and
// solids without a body - is a btCollisionObject of its own, flagged static
// and moved by us at the start of each step. Triggers also carry
// CF_NO_CONTACT_RESPONSE, so Bullet computes their contacts but never
// pushes anything with them.
//
// Bullet groups keep the broadphase from pairing what never matters (two
// static solids, a kinematic body against a static solid); a filter on top
// drops pairs within one body and pairs of layers set to ignore each other.
//
// Trigger contacts come from Bullet's own narrow phase of the step: after
// stepSimulation every overlapping pair in the world's pair cache involving a
// trigger has an algorithm whose manifolds hold the contact points found at
// the start of the step; a point with negative distance means the shapes
// really touch. For a compound body the point's child index tells which of
// its colliders touched. That set, sorted by the colliders' creation
// sequence, is merged with the previous step's set to give enter, stay and
// exit.
//
// Colliders leaving the world. Outside a dispatch, a leaving collider's pairs
// move at once from the current set to a list of pending exits, delivered at
// the start of the next dispatch. During a dispatch (a hook disabled or
// deactivated something) the sets being merged are left alone: the collider
// is only marked, its remaining events in this pass are skipped, and after
// the pass its pairs that had been entered become pending exits. A pending
// exit holds shared pointers to both colliders and their objects up to the
// root, so a collider destroyed in the meantime is still readable when its
// exit is delivered.
//
// Nothing here allocates per step once the vectors have grown: the sets,
// the pending list and the manifold array are reused, and Bullet's own pools
// are sized for thousands of pairs.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/log/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerDispatch.h"
#include "platform/runtime/World.h"

namespace eng {

using bullet::FromBt;
using bullet::Pose;
using bullet::ToBt;

namespace {

// What a btCollisionObject's user pointer points at.
constexpr int kOwnerCollider = 1;
constexpr int kOwnerBody = 2;

// Bullet collision groups (each side's group must be in the other's mask).
constexpr int kGroupStatic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupDynamic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kGroupAll = kGroupStatic | kGroupKinematic | kGroupDynamic | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskDynamic = kGroupAll;
constexpr int kMaskTrigger = kGroupAll;

constexpr float kMinExtent = 1e-4f;
constexpr float kMaxRayLength = 1e5f;

enum class Event { Enter, Stay, Exit };

int LayerOf(const GameObject& o) { return (o.layer >= 0 && o.layer < LayerMask::kLayerCount) ? o.layer : 0; }

Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnerCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kOwnerBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    // A school passing through the range makes a few hundred pairs at once;
    // leave room so that Bullet never falls back to the heap.
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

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
    float keep = std::max(0.0f, 1.0f - drag * dt);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

struct PhysicsWorld::Impl {
    // A pair of touching colliders, a before b in creation order.
    struct Contact {
        uint64_t keyA, keyB;
        Collider* a;
        Collider* b;
        GameObject* bodyObjectA;  // the body's object when it is not the collider's
        GameObject* bodyObjectB;
        bool entered;  // its enter (or an earlier stay) was delivered
        bool dropped;
    };

    // Runs for every bounding-box overlap the broadphase finds, so it reads
    // only the collision objects: user index 2 holds the layer, user index 3
    // the body (0 for none).
    struct PairFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const int body = o0->getUserIndex3();
            if (body != 0 && body == o1->getUserIndex3()) return false;
            return !impl->Ignored(o0->getUserIndex2(), o1->getUserIndex2());
        }
    };

    struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
            : ClosestRayResultCallback(from, to), layerMask(mask), includeTriggers(triggers) {}
        uint32_t layerMask;
        bool includeTriggers;
        Collider* hitCollider = nullptr;

        bool Accepts(const Collider& c) const {
            return ((layerMask >> LayerOf(c.gameObject())) & 1u) && (includeTriggers || !c.builtTrigger_);
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (Collider* c = AsCollider(o)) return Accepts(*c);
            return AsBody(o) != nullptr;  // its colliders are checked one by one below
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = ColliderOf(r.m_collisionObject, child);
            if (!c || !Accepts(*c)) return m_closestHitFraction;
            hitCollider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    explicit Impl(PhysicsWorld& o)
        : owner(o),
          config(PoolSizes()),
          dispatcher(&config),
          dynamics(&dispatcher, &broadphase, &solver, &config) {
        filter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dynamics.setGravity(ToBt(gravity));
    }

    ~Impl() {
        // Objects are gone by now (the world destroys systems last); anything
        // still registered is let go of without touching its component.
        for (Rigidbody* b : bodies) {
            dynamics.removeRigidBody(b->body_.get());
            b->physics_ = nullptr;
        }
        for (Collider* c : freeColliders) {
            dynamics.removeCollisionObject(c->object_.get());
            c->physics_ = nullptr;
        }
        bodies.clear();
        freeColliders.clear();
        current.clear();
        next.clear();
        pending.clear();
        keepAlive.clear();
        keepAliveFlushing.clear();
    }

    bool Ignored(int a, int b) const { return (ignore[static_cast<size_t>(a)] >> b) & 1u; }

    static Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
        if (Collider* c = AsCollider(o)) return c;
        if (Rigidbody* b = AsBody(o)) {
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids_.size())
                return b->solids_[static_cast<size_t>(childIndex)];
            if (b->solids_.size() == 1) return b->solids_[0];
        }
        return nullptr;
    }

    // ---- registration -------------------------------------------------------

    static ColliderShape ShapeOf(const Collider& c) {
        Vec3 s = c.transform().lossyScale();
        return c.WorldShape({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    }

    static btTransform FreePose(const Collider& c) {
        Vec3 p;
        Quat q;
        c.WorldPose(p, q);
        return Pose(p, q.normalized());
    }

    // The collider's pose relative to its body's object.
    static void ChildPose(const Rigidbody& b, const Collider& c, Vec3& p, Quat& q) {
        if (&c.gameObject() == &b.gameObject()) {
            p = Vec3::Scale(c.center, b.transform().lossyScale());
            q = Quat::identity();
            return;
        }
        Vec3 cp;
        Quat cq;
        c.WorldPose(cp, cq);
        Quat inv = b.transform().rotation().inverse();
        p = inv * (cp - b.transform().position());
        q = (inv * cq).normalized();
    }

    // The nearest body in the world on the collider's object or above it.
    static Rigidbody* FindBody(const Collider& c) {
        for (const GameObject* o = &c.gameObject(); o;) {
            for (const auto& comp : o->components())
                if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->physics_ && !b->IsDestroyed()) return b;
            const Transform* parent = o->transform().parent();
            o = parent ? &parent->gameObject() : nullptr;
        }
        return nullptr;
    }

    void Attach(Collider& c) {
        Rigidbody* b = FindBody(c);
        c.body_ = b;
        c.builtTrigger_ = c.isTrigger;
        c.builtShape_ = ShapeOf(c);
        c.shape_ = MakeShape(c.builtShape_);
        if (b && !c.isTrigger) {
            AddChild(*b, c);
            return;
        }
        if (b) b->triggers_.push_back(&c);
        AddFree(c);
    }

    void Detach(Collider& c) {
        if (c.childIndex_ >= 0) {
            RemoveChild(*c.body_, c);
        } else {
            RemoveFree(c);
            if (c.body_) std::erase(c.body_->triggers_, &c);
        }
        c.body_ = nullptr;
        // A compound's algorithms may still look at the old child shape until
        // they see the compound's new revision in the next step.
        if (c.shape_) retiredShapes.push_back(std::move(c.shape_));
    }

    void AddFree(Collider& c) {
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
        c.slot_ = static_cast<int>(freeColliders.size());
        freeColliders.push_back(&c);
        if (c.isTrigger)
            dynamics.addCollisionObject(&o, kGroupTrigger, kMaskTrigger);
        else
            dynamics.addCollisionObject(&o, kGroupStatic, kMaskStatic);
    }

    void RemoveFree(Collider& c) {
        dynamics.removeCollisionObject(c.object_.get());
        const auto slot = static_cast<size_t>(c.slot_);
        freeColliders[slot] = freeColliders.back();
        freeColliders[slot]->slot_ = c.slot_;
        freeColliders.pop_back();
        c.slot_ = -1;
    }

    // So that a query before the next step sees the body's new outline.
    void RefreshAabb(Rigidbody& b) {
        if (b.body_->getBroadphaseHandle()) dynamics.updateSingleAabb(b.body_.get());
    }

    void AddChild(Rigidbody& b, Collider& c) {
        ChildPose(b, c, c.childPosition_, c.childRotation_);
        b.compound_->addChildShape(Pose(c.childPosition_, c.childRotation_), c.shape_.get());
        c.childIndex_ = static_cast<int>(b.solids_.size());
        b.solids_.push_back(&c);
        b.shapeDirty_ = true;
        RefreshAabb(b);
    }

    void RemoveChild(Rigidbody& b, Collider& c) {
        const auto i = static_cast<size_t>(c.childIndex_);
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
    void ApplyBodySettings(Rigidbody& rb, float dt, bool first) {
        btRigidBody& body = *rb.body_;
        const bool kinematic = rb.isKinematic;
        const float mass = kinematic ? 0.0f : std::max(rb.mass, 1e-7f);
        const bool readd = first || kinematic != rb.builtKinematic_;
        if (readd || mass != rb.builtMass_ || rb.shapeDirty_) {
            if (readd && !first) dynamics.removeRigidBody(&body);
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
                    dynamics.addRigidBody(&body, kGroupKinematic, kMaskKinematic);
                else
                    dynamics.addRigidBody(&body, kGroupDynamic, kMaskDynamic);
                body.forceActivationState(DISABLE_DEACTIVATION);
            }
            rb.builtKinematic_ = kinematic;
            rb.builtMass_ = mass;
            rb.shapeDirty_ = false;
        }
        const bool gravityOn = rb.useGravity && !kinematic;
        if (readd || gravityOn != rb.builtGravity_) {
            body.setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
            rb.builtGravity_ = gravityOn;
        }
        if (rb.drag != rb.builtDrag_ || rb.angularDrag != rb.builtAngularDrag_ || dt != rb.builtDt_) {
            body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
            rb.builtDrag_ = rb.drag;
            rb.builtAngularDrag_ = rb.angularDrag;
            rb.builtDt_ = dt;
        }
        uint32_t cons = rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::FreezeRotation : 0u);
        if (cons != rb.builtConstraints_) {
            auto keep = [cons](uint32_t bit) { return (cons & bit) ? 0.0f : 1.0f; };
            body.setLinearFactor(btVector3(keep(RigidbodyConstraints::FreezePositionX),
                                           keep(RigidbodyConstraints::FreezePositionY),
                                           keep(RigidbodyConstraints::FreezePositionZ)));
            btVector3 angular(keep(RigidbodyConstraints::FreezeRotationX), keep(RigidbodyConstraints::FreezeRotationY),
                              keep(RigidbodyConstraints::FreezeRotationZ));
            body.setAngularFactor(angular);
            body.setAngularVelocity(body.getAngularVelocity() * angular);
            rb.builtConstraints_ = cons;
        }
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

    void AddBody(Rigidbody& rb) {
        rb.physics_ = &owner;
        rb.compound_ = std::make_unique<btCompoundShape>(false, 1);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, rb.compound_.get());
        rb.body_ = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *rb.body_;
        body.setUserPointer(&rb);
        body.setUserIndex(kOwnerBody);
        rb.bodyId_ = nextBodyId++;
        if (nextBodyId <= 0) nextBodyId = 1;
        body.setUserIndex2(LayerOf(rb.gameObject()));
        body.setUserIndex3(rb.bodyId_);
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        const Transform& t = rb.transform();
        rb.lastPosition_ = t.position();
        rb.lastRotation_ = t.rotation();
        btTransform pose = Pose(rb.lastPosition_, rb.lastRotation_.normalized());
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        rb.builtKinematic_ = rb.isKinematic;
        rb.builtMass_ = -1;
        rb.builtGravity_ = false;
        rb.builtDrag_ = rb.builtAngularDrag_ = rb.builtDt_ = -1;
        rb.builtConstraints_ = 0xFFFFFFFFu;
        rb.slot_ = static_cast<int>(bodies.size());
        bodies.push_back(&rb);
        ApplyBodySettings(rb, lastDt, true);

        // Colliders already in the world that now move with this body.
        for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>())
            if (c->physics_ && c->body_ != &rb && FindBody(*c) == &rb) {
                Detach(*c);
                Attach(*c);
            }
        if (rb.shapeDirty_) ApplyBodySettings(rb, lastDt, false);
    }

    void RemoveBody(Rigidbody& rb) {
        dynamics.removeRigidBody(rb.body_.get());
        rb.physics_ = nullptr;
        const auto slot = static_cast<size_t>(rb.slot_);
        bodies[slot] = bodies.back();
        bodies[slot]->slot_ = rb.slot_;
        bodies.pop_back();
        rb.slot_ = -1;
        // Its colliders stay in the world, on their own or with a body higher up.
        rehome.assign(rb.solids_.begin(), rb.solids_.end());
        rehome.insert(rehome.end(), rb.triggers_.begin(), rb.triggers_.end());
        for (Collider* c : rehome) {
            Detach(*c);
            Attach(*c);
        }
        rehome.clear();
        rb.solids_.clear();
        rb.triggers_.clear();
        rb.body_.reset();
        rb.compound_.reset();
    }

    // ---- the step --------------------------------------------------------------

    void Sync(float dt) {
        for (Rigidbody* rb : bodies) {
            btRigidBody& body = *rb->body_;
            bool childMoved = false;
            for (Collider* c : rb->solids_) {
                if (c->isTrigger != c->builtTrigger_) {
                    rehome.push_back(c);
                    continue;
                }
                ColliderShape s = ShapeOf(*c);
                if (s != c->builtShape_) {
                    rebuild.push_back(c);
                    continue;
                }
                Vec3 p;
                Quat q;
                ChildPose(*rb, *c, p, q);
                if (p != c->childPosition_ || q != c->childRotation_) {
                    c->childPosition_ = p;
                    c->childRotation_ = q;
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
                btTransform pose = Pose(p, q.normalized());
                body.setWorldTransform(pose);
                body.setInterpolationWorldTransform(pose);
            }
            rb->lastPosition_ = p;
            rb->lastRotation_ = q;
        }
        // Solid children whose shape changed: a rebuilt shape replaces the
        // old one in place, by re-adding the children in order.
        for (Collider* c : rebuild) {
            Rigidbody& rb = *c->body_;
            c->builtShape_ = ShapeOf(*c);
            retiredShapes.push_back(std::move(c->shape_));
            c->shape_ = MakeShape(c->builtShape_);
            while (rb.compound_->getNumChildShapes() > 0)
                rb.compound_->removeChildShapeByIndex(rb.compound_->getNumChildShapes() - 1);
            for (Collider* child : rb.solids_) {
                ChildPose(rb, *child, child->childPosition_, child->childRotation_);
                rb.compound_->addChildShape(Pose(child->childPosition_, child->childRotation_), child->shape_.get());
            }
            rb.shapeDirty_ = true;
            ApplyBodySettings(rb, dt, false);
        }
        rebuild.clear();

        for (Collider* c : freeColliders) {
            if (c->isTrigger != c->builtTrigger_) {
                rehome.push_back(c);
                continue;
            }
            btCollisionObject& o = *c->object_;
            ColliderShape s = ShapeOf(*c);
            if (s != c->builtShape_) {
                broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o.getBroadphaseHandle(), &dispatcher);
                c->builtShape_ = s;
                retiredShapes.push_back(std::move(c->shape_));
                c->shape_ = MakeShape(s);
                o.setCollisionShape(c->shape_.get());
            }
            o.setWorldTransform(FreePose(*c));
            o.setUserIndex2(LayerOf(c->gameObject()));
        }
        // A collider that became a trigger (or stopped being one) takes its
        // new place in Bullet; its contacts carry on as before.
        for (Collider* c : rehome) {
            Detach(*c);
            Attach(*c);
        }
        rehome.clear();
    }

    void WriteBack() {
        for (Rigidbody* rb : bodies) {
            if (rb->builtKinematic_) continue;
            const btTransform& pose = rb->body_->getWorldTransform();
            Transform& t = rb->transform();
            t.SetPosition(FromBt(pose.getOrigin()));
            // A body that may not turn keeps the object's rotation exactly.
            if ((rb->builtConstraints_ & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation)
                t.SetRotation(FromBt(pose.getRotation()).normalized());
            rb->lastPosition_ = t.position();
            rb->lastRotation_ = t.rotation();
        }
    }

    void Step(float dt) {
        lastDt = dt;
        Sync(dt);
        dynamics.stepSimulation(dt, 0, dt);
        broadphase.m_deferedcollide = false;
        retiredShapes.clear();
        WriteBack();
        ++steps;
        DispatchContacts();
    }

    // ---- trigger contacts --------------------------------------------------------

    static GameObject* BodyObject(const Collider& c) {
        if (!c.body_ || &c.body_->gameObject() == &c.gameObject()) return nullptr;
        return &c.body_->gameObject();
    }

    static bool Less(const Contact& x, const Contact& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    }

    Contact MakeContact(Collider* a, Collider* b) const {
        uint64_t ka = TriggerDispatch::CreationSequence(*a), kb = TriggerDispatch::CreationSequence(*b);
        if (kb < ka) {
            std::swap(a, b);
            std::swap(ka, kb);
        }
        return {ka, kb, a, b, BodyObject(*a), BodyObject(*b), false, false};
    }

    void BuildTouching() {
        next.clear();
        btBroadphasePairArray& pairs = dynamics.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            if (!pair.m_algorithm) continue;
            const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            Collider* c0 = AsCollider(o0);
            Collider* c1 = AsCollider(o1);
            if (!(c0 && c0->builtTrigger_) && !(c1 && c1->builtTrigger_)) continue;
            manifolds.resize(0);
            pair.m_algorithm->getAllContactManifolds(manifolds);
            for (int m = 0; m < manifolds.size(); ++m) {
                const btPersistentManifold& man = *manifolds[m];
                for (int k = 0; k < man.getNumContacts(); ++k) {
                    const btManifoldPoint& pt = man.getContactPoint(k);
                    if (pt.getDistance() >= 0) continue;
                    // One manifold per compound child: its first touching point names both sides.
                    Collider* a = ColliderOf(man.getBody0(), pt.m_index0);
                    Collider* b = ColliderOf(man.getBody1(), pt.m_index1);
                    if (a && b && a != b && !(a->body_ && a->body_ == b->body_) &&
                        !Ignored(LayerOf(a->gameObject()), LayerOf(b->gameObject())))
                        next.push_back(MakeContact(a, b));
                    break;
                }
            }
        }
        std::sort(next.begin(), next.end(), Less);
        next.erase(std::unique(next.begin(), next.end(),
                               [](const Contact& x, const Contact& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }),
                   next.end());
    }

    static void DeliverTo(GameObject& go, Collider& other, Event e) {
        // Keeps the object's memory while its hooks run, whatever they destroy.
        std::shared_ptr<Object> hold = static_cast<Object&>(go).shared_from_this();
        const auto& comps = go.components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component& c = *comps[i];
            if (!TriggerDispatch::Receives(c)) continue;
            switch (e) {
                case Event::Enter: TriggerDispatch::Enter(c, other); break;
                case Event::Stay: TriggerDispatch::Stay(c, other); break;
                case Event::Exit: TriggerDispatch::Exit(c, other); break;
            }
        }
    }

    static void Deliver(Collider& a, GameObject* bodyA, Collider& b, GameObject* bodyB, Event e) {
        DeliverTo(a.gameObject(), b, e);
        if (bodyA) DeliverTo(*bodyA, b, e);
        DeliverTo(b.gameObject(), a, e);
        if (bodyB) DeliverTo(*bodyB, a, e);
    }

    static bool Live(const Contact& k) { return !k.a->removedInDispatch_ && !k.b->removedInDispatch_; }

    void HoldAlive(Collider& c) {
        keepAlive.push_back(static_cast<Object&>(c).shared_from_this());
        for (GameObject* o = &c.gameObject(); o;) {
            keepAlive.push_back(static_cast<Object&>(*o).shared_from_this());
            Transform* parent = o->transform().parent();
            o = parent ? &parent->gameObject() : nullptr;
        }
    }

    void QueueExit(const Contact& k) {
        pending.push_back(k);
        HoldAlive(*k.a);
        HoldAlive(*k.b);
    }

    void EndContactsOf(Collider& c) {
        if (dispatching) {
            if (!c.removedInDispatch_) {
                c.removedInDispatch_ = true;
                removedInDispatch.push_back(&c);
                HoldAlive(c);
            }
            return;
        }
        for (Contact& k : current)
            if (k.a == &c || k.b == &c) {
                QueueExit(k);
                k.dropped = true;
            }
        std::erase_if(current, [](const Contact& k) { return k.dropped; });
    }

    void DispatchContacts() {
        dispatching = true;
        // Exits of colliders that left the world since the last step.
        flushing.swap(pending);
        keepAliveFlushing.swap(keepAlive);
        for (const Contact& k : flushing) Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Exit);
        flushing.clear();

        BuildTouching();
        size_t i = 0, j = 0;
        while (i < current.size() || j < next.size()) {
            if (j == next.size() || (i < current.size() && Less(current[i], next[j]))) {
                const Contact& k = current[i++];
                Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Exit);
            } else if (i == current.size() || Less(next[j], current[i])) {
                Contact& k = next[j++];
                if (Live(k)) {
                    k.entered = true;
                    Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Enter);
                }
            } else {
                Contact& k = next[j++];
                ++i;
                k.entered = true;
                if (Live(k)) Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Stay);
            }
        }

        // Colliders that left during this pass: what they had entered ends
        // with an exit next step.
        for (Collider* c : removedInDispatch) {
            for (Contact& k : next)
                if (!k.dropped && (k.a == c || k.b == c)) {
                    if (k.entered) QueueExit(k);
                    k.dropped = true;
                }
            c->removedInDispatch_ = false;
        }
        removedInDispatch.clear();
        std::erase_if(next, [](const Contact& k) { return k.dropped; });
        current.swap(next);
        next.clear();
        dispatching = false;
        keepAliveFlushing.clear();
    }

    // ---- queries ----------------------------------------------------------------

    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask, bool triggers) {
        Vec3 dir = direction.normalized();
        if (dir == Vec3::zero() || !(maxDistance > 0)) return false;
        const float length = std::min(maxDistance, kMaxRayLength);
        const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
        RayCallback cb(from, to, mask, triggers);
        cb.m_collisionFilterGroup = kGroupAll;
        cb.m_collisionFilterMask = kGroupAll;
        dynamics.rayTest(from, to, cb);
        if (!cb.hasHit() || !cb.hitCollider) return false;
        hit.point = FromBt(cb.m_hitPointWorld);
        hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
        hit.distance = cb.m_closestHitFraction * length;
        hit.collider = cb.hitCollider;
        return true;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld dynamics;
    Vec3 gravity{0, -9.81f, 0};
    std::array<uint32_t, LayerMask::kLayerCount> ignore{};
    float lastDt = 0.02f;
    uint64_t steps = 0;
    int nextBodyId = 1;
    bool dispatching = false;

    std::vector<Collider*> freeColliders;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> rehome;
    std::vector<Collider*> rebuild;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;

    std::vector<Contact> current;  // touching after the last step, sorted
    std::vector<Contact> next;
    std::vector<Contact> pending;  // exits owed by colliders that left the world
    std::vector<Contact> flushing;
    std::vector<Collider*> removedInDispatch;
    std::vector<std::shared_ptr<Object>> keepAlive;
    std::vector<std::shared_ptr<Object>> keepAliveFlushing;
    btManifoldArray manifolds;
};

// ------------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float fixedDt) {
    if (fixedDt > 0) impl_->Step(fixedDt);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
    for (Rigidbody* rb : impl_->bodies)
        if (rb->builtGravity_) rb->body_->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    auto set = [&](int row, int col) {
        if (ignore)
            impl_->ignore[static_cast<size_t>(row)] |= 1u << col;
        else
            impl_->ignore[static_cast<size_t>(row)] &= ~(1u << col);
    };
    set(a, b);
    set(b, a);
    // Pairs refused earlier are found again only by a full broadphase pass:
    // the broadphase otherwise pairs only what moves.
    if (!ignore) impl_->broadphase.m_deferedcollide = true;
    // Pairs formed under the old setting go; the broadphase re-forms the
    // allowed ones at the next step.
    struct Refilter final : btOverlapCallback {
        Impl::PairFilter* filter;
        bool processOverlap(btBroadphasePair& pair) override {
            return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
        }
    } refilter;
    refilter.filter = &impl_->filter;
    impl_->broadphase.getOverlappingPairCache()->processAllOverlappingPairs(&refilter, &impl_->dispatcher);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
    return impl_->Ignored(a, b);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool includeTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(impl_->lastDt); }

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

size_t PhysicsWorld::touchingPairCount() const { return impl_->current.size(); }

void PhysicsWorld::Add(Collider& c) {
    if (c.physics_ || c.IsDestroyed()) return;
    c.physics_ = this;
    impl_->Attach(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physics_ != this) return;
    impl_->Detach(c);
    c.physics_ = nullptr;
    impl_->EndContactsOf(c);
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.physics_ || b.IsDestroyed()) return;
    impl_->AddBody(b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.physics_ != this) return;
    impl_->RemoveBody(b);
}

}  // namespace eng
