#pragma once
// The trigger contacts of a physics world: which pairs of colliders touch
// after Bullet's step, and their enter, stay and exit events (PhysicsWorld
// says when those fire and to whom). Part of PhysicsWorld; only the physics
// sources include this.
//
// The touching pairs come from Bullet's own narrow phase of the step: every
// overlapping pair in the world's pair cache (and TriggerTrees') involving a trigger has an
// algorithm whose manifolds hold the contact points found at the start of
// the step; a point with negative distance means the shapes really touch.
// For a compound body the point's child index tells which of its colliders
// touched. That set, sorted by the colliders' creation sequence, is merged
// with the previous step's set to give enter, stay and exit.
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
// Nothing here allocates per step once the vectors have grown.
#include <LinearMath/btAlignedObjectArray.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionWorld;
class btOverlappingPairCache;
class btPersistentManifold;

namespace eng {

class Collider;
class GameObject;
class IgnoredLayers;
class Object;

class TriggerContacts {
public:
    TriggerContacts(btCollisionWorld& world, btOverlappingPairCache& treePairs, const IgnoredLayers& ignored);
    ~TriggerContacts();
    TriggerContacts(const TriggerContacts&) = delete;
    TriggerContacts& operator=(const TriggerContacts&) = delete;

    // Step 4 of a physics step, after Bullet's: pending exits first, then
    // this step's enters, stays and exits in pair order. Hooks may enable,
    // disable, create and destroy anything.
    void Dispatch();
    // A collider leaves the world: its pairs end (see above).
    void EndContactsOf(Collider& c);
    // Pairs touching after the last dispatch.
    size_t touchingCount() const { return current_.size(); }
    // Drops every pair and pending exit without delivering anything.
    void Clear();

private:
    enum class Event { Enter, Stay, Exit };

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

    static GameObject* BodyObject(const Collider& c);
    static bool Less(const Contact& x, const Contact& y);
    static Contact MakeContact(Collider* a, Collider* b);
    static void DeliverTo(GameObject& go, Collider& other, Event e);
    static void Deliver(Collider& a, GameObject* bodyA, Collider& b, GameObject* bodyB, Event e);
    static bool Live(const Contact& k);
    void BuildTouching();
    void AddTouching(btOverlappingPairCache& pairs);
    void HoldAlive(Collider& c);
    void QueueExit(const Contact& k);

    btCollisionWorld& world_;
    btOverlappingPairCache& treePairs_;
    const IgnoredLayers& ignored_;
    bool dispatching_ = false;
    std::vector<Contact> current_;  // touching after the last step, sorted
    std::vector<Contact> next_;
    std::vector<Contact> pending_;  // exits owed by colliders that left the world
    std::vector<Contact> flushing_;
    std::vector<Collider*> removedInDispatch_;
    std::vector<std::shared_ptr<Object>> keepAlive_;
    std::vector<std::shared_ptr<Object>> keepAliveFlushing_;
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
};

}  // namespace eng
