// Design note: every tween is a slot in nodes_ (stable addresses, reused
// after the tween is freed, guarded by a generation). Only top-level tweens
// are in active_; a sequence drives its members itself by calling Advance
// with times on its own timeline. Finished tweens stay in their slot until
// the end of the next OnFrame, so that a callback may kill, configure or
// start tweens (even the one it belongs to) while the frame's pass runs;
// slots are only recycled in Compact, never during a pass.
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Object.h"
#include "platform/runtime/World.h"
#include "platform/tween/SequenceBody.h"

namespace eng {

namespace {
// Frame times are float sums; this keeps 75 steps of 0.02 s from missing an
// end at 1.5 s by a rounding error.
constexpr double kEpsilon = 1e-5;

// NaN, infinity, zero and negative times all become 0, so a delay or a pause can neither run a
// timeline backwards nor make it endless.
float Sanitize(float seconds) { return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f; }
}  // namespace

// Handles watch self_ through a weak_ptr. It goes away with the system, so a handle that outlives
// the world gets null from System() instead of a dangling pointer.
TweenSystem::TweenSystem(World& world) : EngineSystem(SystemOrder::Tween), world_(world), self_(std::make_shared<TweenSystem*>(this)) {}

TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    World* w = World::Current();
    return w ? &w->GetSystem<TweenSystem>() : nullptr;
}

// Takes a recycled slot if there is one, otherwise grows nodes_. The generation stays as Free left
// it, which keeps handles to the slot's previous tween from matching. `body` must not be null,
// since Advance and KillNode call straight into it.
Tween TweenSystem::Start(std::unique_ptr<TweenBody> body) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(std::make_unique<Node>());
    }
    Node& n = *nodes_[index];
    n.inUse = true;
    n.finished = n.started = n.owned = n.hasTarget = n.hasCurve = false;
    n.parent = 0;
    n.ease = kDefaultEase;
    // OnFrame skips a tween whose createdFrame is the current frame; otherwise one made just
    // before the pass would be moved on by a whole dt at once.
    n.createdFrame = world_.time().frameCount;
    n.serial = ++serial_;
    n.elapsed = 0;
    n.delay = 0;
    n.body = std::move(body);
    active_.push_back(index);
    return HandleOf(index);
}

TweenSequence TweenSystem::Sequence() { return TweenSequence(Start(std::make_unique<SequenceBody>())); }

Tween TweenSystem::HandleOf(uint32_t index) const {
    return Tween(std::weak_ptr<TweenSystem*>(self_), index, nodes_[index]->generation);
}

TweenSystem::Node* TweenSystem::Find(uint32_t index, uint32_t generation) const {
    if (index >= nodes_.size()) return nullptr;
    Node* n = nodes_[index].get();
    // A finished tween is still found until its slot is freed, so callers that care about it test
    // `finished` themselves.
    return n->inUse && n->generation == generation ? n : nullptr;
}

// An empty weak_ptr also reads as expired, so hasTarget is what tells an unbound tween from one
// whose object is gone. The expired test has to come first: targetAddress may be followed only
// while the object still exists.
bool TweenSystem::TargetGone(const Node& n) {
    return n.hasTarget && (n.target.expired() || n.targetAddress->IsDestroyed());
}

// A curve need not give 1 at t = 1. One that ends at 0 makes a property tween finish on its start
// value.
float TweenSystem::ProgressAt(const Node& n, float t) const {
    return n.hasCurve ? n.curve.Evaluate(t) : EaseValue(n.ease, t);
}

double TweenSystem::SpanOf(uint32_t index) {
    Node& n = *nodes_[index];
    return static_cast<double>(n.delay) + n.body->Length(*this);
}

// `elapsed` is a total that includes the delay, not a step: with delay 0.5 and length 2, elapsed
// 1.5 gives local 1.0 and t = 0.5. Begin, Apply and the update callback can each kill this tween,
// so `finished` is read again after them.
void TweenSystem::Advance(uint32_t index, double elapsed) {
    Node* n = nodes_[index].get();  // stable: nodes_ holds pointers
    if (n->finished) return;
    if (TargetGone(*n)) {
        KillNode(index, false);
        return;
    }
    n->elapsed = elapsed;
    double local = elapsed - n->delay;
    if (local + kEpsilon < 0) return;
    if (!n->started) {
        n->started = true;
        n->body->Begin(*this);
        if (n->finished) return;
    }
    local = std::max(0.0, local);
    double length = n->body->Length(*this);
    // A length of 0 makes this true at once, so the division below never sees a zero length.
    bool atEnd = local + kEpsilon >= length;
    float t = atEnd ? 1.0f : static_cast<float>(local / length);
    n->body->Apply(*this, ProgressAt(*n, t), atEnd ? length : local, atEnd);
    if (n->finished) return;
    if (n->onUpdate) {
        auto fn = n->onUpdate;  // the callback may replace it
        (*fn)();
        if (n->finished) return;
    }
    if (!atEnd) return;
    // Set before the callback runs, so a Kill from inside it does nothing and IsAlive() already
    // reads false there.
    n->finished = true;
    if (n->onComplete) {
        auto fn = n->onComplete;
        (*fn)();
    }
}

void TweenSystem::KillNode(uint32_t index, bool complete) {
    Node* n = nodes_[index].get();
    if (!n->inUse || n->finished) return;
    // Once the target is destroyed, `complete` no longer counts: the tween is aborted without a
    // last write or onComplete.
    if (!complete || TargetGone(*n)) {
        n->finished = true;
        n->body->Abort(*this);
        return;
    }
    // A tween killed during its delay has not read its start value yet. The end state may need it:
    // with a curve that ends at 0.5, Finish lands halfway between start and end.
    if (!n->started) {
        n->started = true;
        n->body->Begin(*this);
        if (n->finished) return;
    }
    n->body->Finish(*this, ProgressAt(*n, 1.0f));
    if (n->finished) return;
    n->finished = true;
    if (n->onComplete) {
        auto fn = n->onComplete;
        (*fn)();
    }
}

void TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return;
    struct Hit {
        uint64_t serial;
        uint32_t index;
        uint32_t generation;
    };
    std::vector<Hit> hits;  // local: completion callbacks may kill again
    for (uint32_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = *nodes_[i];
        if (n.inUse && !n.finished && n.hasTarget && n.targetAddress == target)
            hits.push_back({n.serial, i, n.generation});
    }
    // Slots are reused, so a younger tween can sit in a lower slot than an older one; the serial
    // gives the real order. A hit that an earlier hit's callback has already finished is passed
    // over by KillNode.
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.serial < b.serial; });
    for (const Hit& h : hits)
        if (Find(h.index, h.generation)) KillNode(h.index, complete);
}

int TweenSystem::AliveCount() const {
    int count = 0;
    for (const auto& n : nodes_)
        if (n->inUse && !n->finished) ++count;
    return count;
}

// When this returns false nothing has changed and the child keeps its old role. The loop climbs
// from the sequence through its owners: if B is already in A, adding A to B is refused because the
// climb from B reaches A.
bool TweenSystem::Adopt(uint32_t sequence, uint32_t child, bool join) {
    if (sequence == child) return false;
    Node& seq = *nodes_[sequence];
    Node& c = *nodes_[child];
    if (seq.finished || c.finished || c.owned) return false;
    auto* body = dynamic_cast<SequenceBody*>(seq.body.get());
    if (!body) return false;
    // A sequence may not end up inside itself.
    for (const Node* p = &seq; p->owned; p = nodes_[p->parent].get())
        if (p->parent == child) return false;
    // The child's entry stays in active_ until the sweep in OnFrame. Until then this flag keeps
    // the pass from advancing it alongside the sequence.
    c.owned = true;
    c.parent = sequence;
    body->AddTween(child, join);
    ChildChanged(seq);
    return true;
}

// Begins at the owner of `n`, not at `n` itself. If T is in S1 and S1 is in S2, a new delay on T
// marks S1 and then S2, since both timelines depend on it.
void TweenSystem::ChildChanged(const Node& n) {
    for (const Node* c = &n; c->owned; c = nodes_[c->parent].get())
        if (auto* body = dynamic_cast<SequenceBody*>(nodes_[c->parent]->body.get())) body->MarkDirty();
}

void TweenSystem::Free(uint32_t index) {
    Node& n = *nodes_[index];
    if (!n.inUse) return;
    // Cleared before the children are visited, so a second Free of the same slot returns at once
    // and the slot cannot enter free_ twice.
    n.inUse = false;
    n.finished = true;
    ++n.generation;
    // Has to come before the body is reset, because the span from Children() looks into the body.
    if (n.body)
        for (uint32_t child : n.body->Children()) Free(child);
    n.body.reset();
    n.onUpdate.reset();
    n.onComplete.reset();
    n.target.reset();
    n.targetAddress = nullptr;
    n.curve.keys.clear();
    free_.push_back(index);
}

void TweenSystem::OnFrame(float dt) {
    const uint64_t frame = world_.time().frameCount;
    // Tweens started during the pass are in the vector but not in [0, count).
    const size_t count = active_.size();
    // Goes by index because a callback may start a tween, and the push_back can move the storage
    // of active_.
    for (size_t k = 0; k < count; ++k) {
        uint32_t index = active_[k];
        Node& n = *nodes_[index];
        if (!n.inUse || n.finished || n.owned || n.createdFrame == frame) continue;
        Advance(index, n.elapsed + static_cast<double>(dt));
    }
    // An adopted child only loses its entry here; its slot is freed with its sequence. If that
    // happened earlier in this same sweep, the child reads as finished and not in use, so Free
    // returns at once and the entry is dropped as well.
    std::erase_if(active_, [this](uint32_t index) {
        Node& n = *nodes_[index];
        if (n.owned && n.inUse) return true;
        if (!n.finished) return false;
        Free(index);
        return true;
    });
}

// ---------------------------------------------------------------- handles

TweenSystem* Tween::System() const {
    auto s = system_.lock();
    return s ? *s : nullptr;
}

bool Tween::IsAlive() const {
    TweenSystem* s = System();
    auto* n = s ? s->Find(index_, generation_) : nullptr;
    return n && !n->finished;
}

void Tween::Kill(bool complete) {
    TweenSystem* s = System();
    if (s && s->Find(index_, generation_)) s->KillNode(index_, complete);
}

Tween& Tween::SetDelay(float seconds) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr; n && !n->finished) {
        // The elapsed time stays. Raising the delay from 0 to 2 on a tween that is 1 second in
        // stops its writes until 2 seconds, and the start value is not read again.
        n->delay = Sanitize(seconds);
        s->ChildChanged(*n);
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr) {
        n->ease = ease;
        n->hasCurve = false;
    }
    return *this;
}

Tween& Tween::SetCurve(const AnimationCurve& curve) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr) {
        n->curve = curve;
        n->hasCurve = true;
    }
    return *this;
}

// An empty function removes the callback. The shared_ptr lets Advance keep the running function
// alive while it replaces itself.
Tween& Tween::OnUpdate(std::function<void()> fn) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr)
        n->onUpdate = fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr)
        n->onComplete = fn ? std::make_shared<const std::function<void()>>(std::move(fn)) : nullptr;
    return *this;
}

// Null unbinds. An object not held by a shared_ptr gives an empty weak_ptr, and the tween then
// stops at its next Advance.
Tween& Tween::SetTarget(Object* target) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr) {
        n->hasTarget = target != nullptr;
        n->target = target ? static_cast<const Object*>(target)->weak_from_this() : std::weak_ptr<const Object>();
        n->targetAddress = target;
    }
    return *this;
}

float Tween::Delay() const {
    TweenSystem* s = System();
    auto* n = s ? s->Find(index_, generation_) : nullptr;
    return n ? n->delay : 0.0f;
}

double Tween::Length() const {
    TweenSystem* s = System();
    auto* n = s ? s->Find(index_, generation_) : nullptr;
    return n ? n->body->Length(*s) : 0.0;
}

// ---------------------------------------------------------------- sequences

TweenSequence& TweenSequence::Append(Tween tween) { return Add(tween, false); }

TweenSequence& TweenSequence::Join(Tween tween) { return Add(tween, true); }

// Slot indices mean something only within one system, so both handles must come from the same one.
// Finished tweens still pass Find and are turned down in Adopt.
TweenSequence& TweenSequence::Add(const Tween& tween, bool join) {
    TweenSystem* s = System();
    if (s && s == tween.System() && s->Find(index_, generation_) && s->Find(tween.index_, tween.generation_))
        s->Adopt(index_, tween.index_, join);
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr; n && !n->finished)
        if (auto* body = dynamic_cast<SequenceBody*>(n->body.get())) {
            // A negative or non-finite pause is added with length 0.
            body->AddInterval(Sanitize(seconds));
            s->ChildChanged(*n);
        }
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn) {
    TweenSystem* s = System();
    if (auto* n = s ? s->Find(index_, generation_) : nullptr; n && !n->finished)
        if (auto* body = dynamic_cast<SequenceBody*>(n->body.get())) {
            body->AddCallback(std::move(fn));
            s->ChildChanged(*n);
        }
    return *this;
}

}  // namespace eng
