#include "platform/physics/TriggerTrees.h"

#include <btBulletDynamicsCommon.h>

#include "platform/physics/BulletObjects.h"
#include "platform/physics/IgnoredLayers.h"

namespace eng {

namespace {

// Bullet numbers its broadphase proxies from 1 up; ours start far above, so
// a pair cache never mistakes one for the other.
constexpr int kFirstUid = 1 << 29;

// How much larger than its shape a leaf is kept: a few steps of a fish's
// swimming, so that a leaf is re-placed only every few steps. (Twice
// Bullet's own margin: a fish moving at 1 m/s crosses Bullet's in under
// three steps, and re-placing leaves was then a quarter of a step's cost.)
constexpr btScalar kLeafMargin = 0.1f;

btDbvtVolume VolumeOf(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // As Bullet's world does, so that pairs form before the shapes touch.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    return btDbvtVolume::FromMM(lo - threshold, hi + threshold);
}

const btDbvtVolume& LeafVolume(const btBroadphaseProxy* p) {
    return static_cast<const btDbvtProxy*>(p)->leaf->volume;
}

// Every leaf pair whose volumes overlap goes to the cache, which filters it
// and keeps an existing pair as it is.
struct PairFinder final : btDbvt::ICollide {
    btOverlappingPairCache* cache = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        cache->addOverlappingPair(static_cast<btBroadphaseProxy*>(a->data), static_cast<btBroadphaseProxy*>(b->data));
    }
};

}  // namespace

struct TriggerTrees::Proxy : btDbvtProxy {
    Proxy() : btDbvtProxy(btVector3(0, 0, 0), btVector3(0, 0, 0), nullptr, 0, 0) {}
    int layer = -1;
};

TriggerTrees::TriggerTrees(btDbvtBroadphase& broadphase, btCollisionDispatcher& dispatcher,
                           btOverlapFilterCallback& filter, const IgnoredLayers& ignored)
    : broadphase_(broadphase), dispatcher_(dispatcher), ignored_(ignored), nextUid_(kFirstUid) {
    pairs_.setOverlapFilterCallback(&filter);
    // A leaf that moved a little is placed again from a node just above
    // where it was rather than from the root: fish stay near where they
    // were, and a walk down from the root of ten thousand leaves is most of
    // what a move costs.
    for (btDbvt& tree : trees_) tree.m_lkhd = 1;
}

TriggerTrees::~TriggerTrees() = default;

int TriggerTrees::HomeOf(bool trigger, int layer) const { return trigger && ignored_.Has(layer, layer) ? layer : -1; }

void TriggerTrees::Add(btCollisionObject& o, int layer) {
    Proxy* p;
    if (spare_.empty()) {
        proxies_.push_back(std::make_unique<Proxy>());
        p = proxies_.back().get();
    } else {
        p = spare_.back();
        spare_.pop_back();
    }
    p->m_clientObject = &o;
    p->m_collisionFilterGroup = bullet::kGroupTrigger;
    p->m_collisionFilterMask = bullet::kMaskTrigger;
    p->m_uniqueId = nextUid_++;
    if (nextUid_ < kFirstUid) nextUid_ = kFirstUid;
    p->layer = layer;
    btDbvtVolume v = VolumeOf(o);
    p->m_aabbMin = v.Mins();
    p->m_aabbMax = v.Maxs();
    p->leaf = trees_[layer].insert(v, p);
    o.setBroadphaseHandle(p);
}

void TriggerTrees::Remove(btCollisionObject& o) {
    auto* p = static_cast<Proxy*>(o.getBroadphaseHandle());
    pairs_.removeOverlappingPairsContainingProxy(p, &dispatcher_);
    trees_[p->layer].remove(p->leaf);
    p->leaf = nullptr;
    p->m_clientObject = nullptr;
    o.setBroadphaseHandle(nullptr);
    spare_.push_back(p);
}

void TriggerTrees::Moved(btCollisionObject& o) {
    auto* p = static_cast<Proxy*>(o.getBroadphaseHandle());
    btDbvtVolume v = VolumeOf(o);
    p->m_aabbMin = v.Mins();
    p->m_aabbMax = v.Maxs();
    btDbvt& tree = trees_[p->layer];
    if (!Intersect(p->leaf->volume, v)) {
        // A jump: the leaf is placed anew from the root.
        tree.remove(p->leaf);
        p->leaf = tree.insert(v, p);
        return;
    }
    // Leaves are kept a margin larger than their shapes, as in Bullet's
    // broadphase, so that a fish swimming slowly seldom reshapes the tree.
    tree.update(p->leaf, v, btVector3(0, 0, 0), kLeafMargin);
}

void TriggerTrees::Forget(btBroadphaseProxy* proxy) {
    if (proxy && pairs_.getNumOverlappingPairs() > 0) pairs_.removeOverlappingPairsContainingProxy(proxy, &dispatcher_);
}

void TriggerTrees::Collide(const btDispatcherInfo& info) {
    // Pairs whose volumes have come apart go (a removed pair's place is taken
    // by the last one, already checked).
    btBroadphasePairArray& all = pairs_.getOverlappingPairArray();
    for (int i = all.size() - 1; i >= 0; --i) {
        btBroadphasePair& pair = all[i];
        if (!Intersect(LeafVolume(pair.m_pProxy0), LeafVolume(pair.m_pProxy1)))
            pairs_.removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, &dispatcher_);
    }
    PairFinder finder;
    finder.cache = &pairs_;
    for (int layer = 0; layer < LayerMask::kLayerCount; ++layer) {
        btDbvt& tree = trees_[layer];
        if (tree.empty()) continue;
        // Local re-placing lets the tree drift from its best shape; a few
        // passes a step, as Bullet gives its own moving set, pull it back.
        tree.optimizeIncremental(1 + tree.m_leaves / 100);
        tree.collideTTpersistentStack(tree.m_root, broadphase_.m_sets[0].m_root, finder);
        tree.collideTTpersistentStack(tree.m_root, broadphase_.m_sets[1].m_root, finder);
        for (int other = layer + 1; other < LayerMask::kLayerCount; ++other)
            if (!trees_[other].empty() && !ignored_.Has(layer, other))
                tree.collideTTpersistentStack(tree.m_root, trees_[other].m_root, finder);
    }
    if (pairs_.getNumOverlappingPairs() > 0) dispatcher_.dispatchAllCollisionPairs(&pairs_, info, &dispatcher_);
}

void TriggerTrees::RayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    struct Hits final : btDbvt::ICollide {
        btCollisionWorld::RayResultCallback* cb = nullptr;
        btTransform fromT, toT;
        void Process(const btDbvtNode* leaf) override {
            if (cb->m_closestHitFraction == btScalar(0)) return;
            auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
            if (!cb->needsCollision(p)) return;
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), *cb);
        }
    } hits;
    hits.cb = &cb;
    hits.fromT.setIdentity();
    hits.fromT.setOrigin(from);
    hits.toT.setIdentity();
    hits.toT.setOrigin(to);
    // As Bullet's own ray test prepares it.
    btVector3 dir = (to - from).normalized();
    btVector3 inverse(dir[0] == 0 ? BT_LARGE_FLOAT : 1 / dir[0], dir[1] == 0 ? BT_LARGE_FLOAT : 1 / dir[1],
                      dir[2] == 0 ? BT_LARGE_FLOAT : 1 / dir[2]);
    unsigned signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    const btScalar lambdaMax = dir.dot(to - from);
    for (btDbvt& tree : trees_)
        if (!tree.empty())
            tree.rayTestInternal(tree.m_root, from, to, inverse, signs, lambdaMax, btVector3(0, 0, 0),
                                 btVector3(0, 0, 0), rayStack_, hits);
}

}  // namespace eng
