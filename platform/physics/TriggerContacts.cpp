/*
 * Reads the contact points Bullet left in two pair caches, reduces them to one sorted list of
 * touching pairs and merges that with the last step's list to deliver events. It must run after
 * Bullet's step, as it computes no contacts itself. Hooks run in the middle of the merge, so
 * dispatching_ switches removals from editing the lists to marking colliders, and the marks are
 * settled once the pass is over.
 */
#include "platform/physics/TriggerContacts.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/BulletObjects.h"
#include "platform/physics/Collider.h"
#include "platform/physics/IgnoredLayers.h"
#include "platform/physics/PhysicsBodies.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerDispatch.h"
#include "platform/runtime/GameObject.h"

namespace eng {

using bullet::AsCollider;
using bullet::LayerOf;

TriggerContacts::TriggerContacts(btCollisionWorld& world, btOverlappingPairCache& treePairs,
                                 const IgnoredLayers& ignored)
    : world_(world), treePairs_(treePairs), ignored_(ignored) {}

TriggerContacts::~TriggerContacts() = default;

void TriggerContacts::Clear() {
    current_.clear();
    next_.clear();
    pending_.clear();
    keepAlive_.clear();
    keepAliveFlushing_.clear();
}

// Null also when the body sits on the collider's own object, so that Deliver does not run the same
// components twice for one event.
GameObject* TriggerContacts::BodyObject(const Collider& c) {
    if (!c.body_ || &c.body_->gameObject() == &c.gameObject()) return nullptr;
    return &c.body_->gameObject();
}

bool TriggerContacts::Less(const Contact& x, const Contact& y) {
    return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
}

// Orders the two sides by creation sequence, so a pair gets the same keys whichever way round
// Bullet reports it: sequences 7 and 3 become keyA 3, keyB 7. The body objects are stored now so
// that a later exit reaches them even if body_ has changed by then.
TriggerContacts::Contact TriggerContacts::MakeContact(Collider* a, Collider* b) {
    uint64_t ka = TriggerDispatch::CreationSequence(*a), kb = TriggerDispatch::CreationSequence(*b);
    if (kb < ka) {
        std::swap(a, b);
        std::swap(ka, kb);
    }
    return {ka, kb, a, b, BodyObject(*a), BodyObject(*b), false, false};
}

void TriggerContacts::BuildTouching() {
    next_.clear();
    AddTouching(*world_.getPairCache());
    AddTouching(treePairs_);
    std::sort(next_.begin(), next_.end(), Less);
    // Several manifolds can name the same two colliders. Sorting has put such duplicates side by
    // side, which std::unique needs; left in, they would cause repeated events.
    next_.erase(std::unique(next_.begin(), next_.end(),
                            [](const Contact& x, const Contact& y) { return x.keyA == y.keyA && x.keyB == y.keyB; }),
                next_.end());
}

void TriggerContacts::AddTouching(btOverlappingPairCache& cache) {
    btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        if (!pair.m_algorithm) continue;
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        Collider* c0 = AsCollider(o0);
        Collider* c1 = AsCollider(o1);
        if (!(c0 && c0->builtTrigger_) && !(c1 && c1->builtTrigger_)) continue;
        // getAllContactManifolds appends, so the previous pair's manifolds must go first. Resizing
        // to 0 keeps the capacity.
        manifolds_.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            const btPersistentManifold& man = *manifolds_[m];
            for (int k = 0; k < man.getNumContacts(); ++k) {
                const btManifoldPoint& pt = man.getContactPoint(k);
                // Bullet also keeps points of shapes that are near but still apart, with a
                // distance of zero or more.
                if (pt.getDistance() >= 0) continue;
                // One manifold per compound child: its first touching point names both sides.
                Collider* a = PhysicsBodies::ColliderOf(man.getBody0(), pt.m_index0);
                Collider* b = PhysicsBodies::ColliderOf(man.getBody1(), pt.m_index1);
                if (a && b && a != b && !(a->body_ && a->body_ == b->body_) &&
                    !ignored_.Has(LayerOf(a->gameObject()), LayerOf(b->gameObject())))
                    next_.push_back(MakeContact(a, b));
                break;
            }
        }
    }
}

void TriggerContacts::DeliverTo(GameObject& go, Collider& other, Event e) {
    // Keeps the object's memory while its hooks run, whatever they destroy.
    std::shared_ptr<Object> hold = static_cast<Object&>(go).shared_from_this();
    const auto& comps = go.components();
    // The size is read again on each turn because a hook may change the component list.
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

void TriggerContacts::Deliver(Collider& a, GameObject* bodyA, Collider& b, GameObject* bodyB, Event e) {
    DeliverTo(a.gameObject(), b, e);
    if (bodyA) DeliverTo(*bodyA, b, e);
    DeliverTo(b.gameObject(), a, e);
    if (bodyB) DeliverTo(*bodyB, a, e);
}

bool TriggerContacts::Live(const Contact& k) {
    return !k.a->removedInDispatch_ && !k.b->removedInDispatch_;
}

// The walk through the parents also takes in a body sitting on one of them, so the raw body object
// pointers in a queued contact stay valid.
void TriggerContacts::HoldAlive(Collider& c) {
    keepAlive_.push_back(static_cast<Object&>(c).shared_from_this());
    for (GameObject* o = &c.gameObject(); o;) {
        keepAlive_.push_back(static_cast<Object&>(*o).shared_from_this());
        Transform* parent = o->transform().parent();
        o = parent ? &parent->gameObject() : nullptr;
    }
}

void TriggerContacts::QueueExit(const Contact& k) {
    pending_.push_back(k);
    HoldAlive(*k.a);
    HoldAlive(*k.b);
}

void TriggerContacts::EndContactsOf(Collider& c) {
    if (dispatching_) {
        // The mark keeps a collider from being listed twice when it leaves more than once in a
        // pass. It is held from here on because the cleanup after the pass still uses its pointer.
        if (!c.removedInDispatch_) {
            c.removedInDispatch_ = true;
            removedInDispatch_.push_back(&c);
            HoldAlive(c);
        }
        return;
    }
    for (Contact& k : current_)
        if (k.a == &c || k.b == &c) {
            QueueExit(k);
            k.dropped = true;
        }
    // Erasing keeps the order of the remaining pairs, so current_ stays sorted for the next merge.
    std::erase_if(current_, [](const Contact& k) { return k.dropped; });
}

void TriggerContacts::Dispatch() {
    dispatching_ = true;
    // Exits of colliders that left the world since the last step.
    flushing_.swap(pending_);
    // Swapping leaves keepAlive_ empty for this pass, so whatever is held from now on lasts until
    // the end of the next dispatch, when its exits have been delivered.
    keepAliveFlushing_.swap(keepAlive_);
    for (const Contact& k : flushing_) Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Exit);
    flushing_.clear();

    // Built after the pending exits, so layer changes made by their hooks already count.
    BuildTouching();
    size_t i = 0, j = 0;
    // Merges two sorted lists. With current_ holding (1,2) and (1,5) and next_ holding (1,5) and
    // (2,3), the result is exit (1,2), stay (1,5), enter (2,3).
    while (i < current_.size() || j < next_.size()) {
        if (j == next_.size() || (i < current_.size() && Less(current_[i], next_[j]))) {
            const Contact& k = current_[i++];
            // Delivered even if a side was marked as removed: the pair is not in next_, so the
            // cleanup below would not queue its exit.
            Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Exit);
        } else if (i == current_.size() || Less(next_[j], current_[i])) {
            Contact& k = next_[j++];
            if (Live(k)) {
                // A pair skipped by Live keeps entered false and so is never sent an exit without
                // an enter.
                k.entered = true;
                Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Enter);
            }
        } else {
            Contact& k = next_[j++];
            ++i;
            // Set even when the stay is skipped, because the enter came in an earlier step and an
            // exit is still owed.
            k.entered = true;
            if (Live(k)) Deliver(*k.a, k.bodyObjectA, *k.b, k.bodyObjectB, Event::Stay);
        }
    }

    // Colliders that left during this pass: what they had entered ends
    // with an exit next step.
    for (Collider* c : removedInDispatch_) {
        for (Contact& k : next_)
            if (!k.dropped && (k.a == c || k.b == c)) {
                if (k.entered) QueueExit(k);
                k.dropped = true;
            }
        // Clearing the mark lets a collider that was enabled again take part in the next step,
        // where it gets the queued exit first and then a new enter if it still touches.
        c->removedInDispatch_ = false;
    }
    removedInDispatch_.clear();
    std::erase_if(next_, [](const Contact& k) { return k.dropped; });
    current_.swap(next_);
    next_.clear();
    dispatching_ = false;
    keepAliveFlushing_.clear();
}

}  // namespace eng
