#pragma once
// Triggers on layers that ignore themselves - a school's fish - kept out of
// Bullet's broadphase, which would otherwise find every fish-vs-fish overlap
// before the layer filter throws it away. Part of PhysicsWorld; only the
// physics sources include this.
//
// Each such layer has a bounding-volume tree of its own. In every physics
// step, inside Bullet's collision detection (after Bullet has found its own
// pairs, at the same poses), each tree is tested against Bullet's broadphase
// trees and against the trees of the other layers it does not ignore, never
// against itself. The pairs found go through the same pair filter into a
// pair cache of their own and get Bullet's own collision algorithms, kept
// from step to step like Bullet's: their contact points are read exactly as
// the world's (TriggerContacts reads both caches), so events do not change
// with where a collider lives.
//
// A free trigger lives here while its layer ignores itself; PhysicsBodies
// moves it in and out (at the next Sync) when its layer, its trigger flag or
// the layer setting changes.
#include <memory>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "platform/physics/LayerMask.h"

class btCollisionDispatcher;
struct btDbvtBroadphase;

namespace eng {

class IgnoredLayers;

class TriggerTrees {
public:
    TriggerTrees(btDbvtBroadphase& broadphase, btCollisionDispatcher& dispatcher, btOverlapFilterCallback& filter,
                 const IgnoredLayers& ignored);
    ~TriggerTrees();
    TriggerTrees(const TriggerTrees&) = delete;
    TriggerTrees& operator=(const TriggerTrees&) = delete;

    // The tree a free collider belongs in (its layer), or -1 for Bullet's broadphase.
    int HomeOf(bool trigger, int layer) const;

    // A free collider whose collision object has its shape, pose and user
    // indexes set joins tree `layer`; Remove takes it out with its pairs.
    void Add(btCollisionObject& o, int layer);
    void Remove(btCollisionObject& o);
    // After its object's pose or shape was set: its leaf follows.
    void Moved(btCollisionObject& o);
    // Before a collision object leaves Bullet's broadphase: pairs with it go.
    void Forget(btBroadphaseProxy* proxy);

    // Finds this step's pairs and runs their narrow phase (see above).
    void Collide(const btDispatcherInfo& info);

    btOverlappingPairCache& pairs() { return pairs_; }

    // The tree colliders along the ray, into the callback (after Bullet's own ray test).
    void RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

private:
    struct Proxy;

    btDbvtBroadphase& broadphase_;
    btCollisionDispatcher& dispatcher_;
    const IgnoredLayers& ignored_;
    btHashedOverlappingPairCache pairs_;
    btDbvt trees_[LayerMask::kLayerCount];
    int nextUid_;
    std::vector<std::unique_ptr<Proxy>> proxies_;  // every proxy made, in use or spare
    std::vector<Proxy*> spare_;
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace eng
