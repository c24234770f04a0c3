// Design notes.
//
// The world is split by concept: PhysicsBodies says where colliders and
// bodies live in Bullet and moves them before and after Bullet's step;
// TriggerTrees keeps the triggers of layers that ignore themselves out of
// Bullet's broadphase; TriggerContacts turns the narrow phase of both into
// trigger events. This file
// holds the Bullet world itself, the pair filter, the step's order and the
// queries.
//
// Bullet groups keep the broadphase from pairing what never matters (two
// static solids, a kinematic body against a static solid); a filter on top
// drops pairs within one body and pairs of layers set to ignore each other.
//
// Nothing here allocates per step once the vectors have grown: the contact
// sets, the pending list and the manifold array are reused, and Bullet's own
// pools are sized for thousands of pairs.
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletObjects.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/IgnoredLayers.h"
#include "platform/physics/PhysicsBodies.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerContacts.h"
#include "platform/physics/TriggerTrees.h"
#include "platform/runtime/World.h"

namespace eng {

using bullet::AsBody;
using bullet::AsCollider;
using bullet::FromBt;
using bullet::LayerOf;
using bullet::ToBt;

namespace {

constexpr float kMaxRayLength = 1e5f;

btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    // A school passing through the range makes a few hundred pairs at once;
    // leave room so that Bullet never falls back to the heap.
    info.m_defaultMaxPersistentManifoldPoolSize = 8192;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 8192;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Runs for every bounding-box overlap the broadphase finds, so it reads
    // only the collision objects (see BulletObjects.h).
    struct PairFilter final : btOverlapFilterCallback {
        const IgnoredLayers* ignored = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const int body = o0->getUserIndex3();
            if (body != 0 && body == o1->getUserIndex3()) return false;
            return !ignored->Has(o0->getUserIndex2(), o1->getUserIndex2());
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
            Collider* c = PhysicsBodies::ColliderOf(r.m_collisionObject, child);
            if (!c || !Accepts(*c)) return m_closestHitFraction;
            hitCollider = c;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    explicit Impl(PhysicsWorld& o)
        : config(PoolSizes()),
          dispatcher(&config),
          trees(broadphase, dispatcher, filter, ignored),
          dynamics(dispatcher, broadphase, solver, config, trees),
          bodies(o, dynamics, trees),
          contacts(dynamics, trees.pairs(), ignored) {
        filter.ignored = &ignored;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }

    ~Impl() {
        // Objects are gone by now (the world destroys systems last); anything
        // still registered is let go of without touching its component.
        bodies.ReleaseAll();
        contacts.Clear();
    }

    void Step(float dt) {
        bodies.Sync(dt);
        dynamics.stepSimulation(dt, 0, dt);
        broadphase.m_deferedcollide = false;
        bodies.ReleaseRetiredShapes();
        bodies.WriteBack();
        ++steps;
        contacts.Dispatch();
    }

    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t mask, bool triggers) {
        Vec3 dir = direction.normalized();
        if (dir == Vec3::zero() || !(maxDistance > 0)) return false;
        const float length = std::min(maxDistance, kMaxRayLength);
        const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
        RayCallback cb(from, to, mask, triggers);
        cb.m_collisionFilterGroup = bullet::kGroupAll;
        cb.m_collisionFilterMask = bullet::kGroupAll;
        dynamics.rayTest(from, to, cb);
        trees.RayTest(from, to, cb);
        if (!cb.hasHit() || !cb.hitCollider) return false;
        hit.point = FromBt(cb.m_hitPointWorld);
        hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
        hit.distance = cb.m_closestHitFraction * length;
        hit.collider = cb.hitCollider;
        return true;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    IgnoredLayers ignored;
    PairFilter filter;
    TriggerTrees trees;
    BulletWorld dynamics;
    PhysicsBodies bodies;
    TriggerContacts contacts;
    uint64_t steps = 0;
};

// ------------------------------------------------------------------------ PhysicsWorld

PhysicsWorld::PhysicsWorld(World&) : EngineSystem(SystemOrder::Physics), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhysicsStep(float fixedDt) {
    if (fixedDt > 0) impl_->Step(fixedDt);
}

Vec3 PhysicsWorld::gravity() const { return impl_->bodies.gravity(); }

void PhysicsWorld::SetGravity(Vec3 g) { impl_->bodies.SetGravity(g); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    impl_->ignored.Set(a, b, ignore);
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
    impl_->trees.pairs().processAllOverlappingPairs(&refilter, &impl_->dispatcher);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
    return impl_->ignored.Has(a, b);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                           bool includeTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

void PhysicsWorld::SyncTransforms() { impl_->bodies.SyncAtLastStepLength(); }

uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

size_t PhysicsWorld::touchingPairCount() const { return impl_->contacts.touchingCount(); }

void PhysicsWorld::Add(Collider& c) {
    if (c.physics_ || c.IsDestroyed()) return;
    c.physics_ = this;
    impl_->bodies.Attach(c);
}

void PhysicsWorld::Remove(Collider& c) {
    if (c.physics_ != this) return;
    impl_->bodies.Detach(c);
    c.physics_ = nullptr;
    impl_->contacts.EndContactsOf(c);
}

void PhysicsWorld::Add(Rigidbody& b) {
    if (b.physics_ || b.IsDestroyed()) return;
    impl_->bodies.AddBody(b);
}

void PhysicsWorld::Remove(Rigidbody& b) {
    if (b.physics_ != this) return;
    impl_->bodies.RemoveBody(b);
}

}  // namespace eng
