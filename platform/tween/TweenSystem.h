#pragma once
// The world's tween runner: owns every tween and sequence, and advances them
// once per frame (OnFrame, after the per-frame hooks and routines) by the
// frame's game time. Obtain it with world.GetSystem<TweenSystem>(); game
// code usually goes through the starters in Tweens.h, which use the current
// world. See Tween.h for the timing rules every tween follows.
//
// Tweens live in reused slots; after warm-up, advancing them allocates
// nothing. Handles carry a generation, so a handle to a finished tween never
// reaches the slot's next tween.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/EngineSystem.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenBody.h"
#include "platform/tween/TweenSequence.h"

namespace eng {

class Object;
class World;

class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The current world's system (made on first use); null without a world.
    static TweenSystem* Current();

    // The generic core: a tween of whatever getter/setter address, from the
    // value read when it starts moving to `end`. Bind a target with
    // SetTarget so that the setter is never called once it is destroyed.
    template <class T>
    Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
        return Start(std::make_unique<PropertyTween<T>>(std::move(getter), std::move(setter), end, end, duration));
    }
    // A tween of a plain value from `from` to `to`, handed to onUpdate on
    // every update. No target.
    template <class T>
    Tween Value(T from, T to, float duration, std::function<void(T)> onUpdate) {
        return Start(std::make_unique<PropertyTween<T>>(nullptr, std::move(onUpdate), from, to, duration));
    }
    TweenSequence Sequence();
    // Any kind of tween.
    Tween Start(std::unique_ptr<TweenBody> body);

    // Kills every tween and sequence bound to `target` (sequence members
    // included), in the order they were made.
    void Kill(const Object* target, bool complete = false);
    // Tweens and sequences waiting or moving, sequence members included.
    int AliveCount() const;

    void OnFrame(float dt) override;

private:
    friend class Tween;
    friend class TweenSequence;
    friend class SequenceBody;

    struct Node {
        uint32_t generation = 0;
        uint32_t parent = 0;  // the owning sequence's slot, when owned
        bool inUse = false;
        bool finished = false;
        bool started = false;
        bool owned = false;
        bool hasTarget = false;
        bool hasCurve = false;
        Ease ease = kDefaultEase;
        uint64_t createdFrame = 0;
        uint64_t serial = 0;
        double elapsed = 0;
        float delay = 0;
        std::weak_ptr<const Object> target;
        const Object* targetAddress = nullptr;
        AnimationCurve curve;
        std::shared_ptr<const std::function<void()>> onUpdate;
        std::shared_ptr<const std::function<void()>> onComplete;
        std::unique_ptr<TweenBody> body;
    };

    Node* Find(uint32_t index, uint32_t generation) const;
    Tween HandleOf(uint32_t index) const;
    static bool TargetGone(const Node& n);
    float ProgressAt(const Node& n, float t) const;
    // Moves a tween to `elapsed` seconds since it was made.
    void Advance(uint32_t index, double elapsed);
    void KillNode(uint32_t index, bool complete);
    bool IsFinished(uint32_t index) const { return nodes_[index]->finished; }
    double SpanOf(uint32_t index);  // delay + length
    bool Adopt(uint32_t sequence, uint32_t child, bool join);
    void ChildChanged(const Node& n);
    void Free(uint32_t index);

    World& world_;
    std::shared_ptr<TweenSystem*> self_;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<uint32_t> active_;  // top-level slots, in the order they were made
    std::vector<uint32_t> free_;
    uint64_t serial_ = 0;
};

}  // namespace eng
