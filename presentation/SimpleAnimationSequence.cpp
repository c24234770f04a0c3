/*
 * Turns lists of moves, scalings and rotations into tween chains through one shared template,
 * Play, which reaches each list's data through a small adapter struct. Play walks the list once,
 * works out the targets in advance, appends the tweens to a chain and adds up the length of the
 * pass. For a looping list it also starts a routine that waits that long, raises the restart count
 * and calls Play again. Running target and restart count stay in the component and carry over
 * between passes, while the pass length is summed afresh.
 */
#include "presentation/SimpleAnimationSequence.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/runtime/Transform.h"
#include "platform/tween/Tweens.h"

namespace game {

using namespace eng;

// The three lists differ only in what they read, add and tween.
struct SimpleAnimationKinds {
    using S = SimpleAnimationSequence;

    // Previous, LoopCount, Delay and Warned return references, so what Play writes through them
    // stays in the component. StartValue and Start choose local or world space by the same flag of
    // the entry; the running target is a bare vector and does not record which space it is in.
    struct Move {
        static constexpr const char* kLabel = "move";
        static auto& List(S& s) { return s.moveAnimations; }
        static bool Loop(const S& s) { return s.loopMoveAnimations; }
        static Vec3& Previous(S& s) { return s.previousMoveValue; }
        static int& LoopCount(S& s) { return s.loopCountMove; }
        static float& Delay(S& s) { return s.delayBeforeLoopMove; }
        static std::vector<bool>& Warned(S& s) { return s.warnedMove_; }
        static Routine Restart(S& s) { return s.RestartAnimationsForLoopMove(); }
        static Vec3 StartValue(const SimpleAnimationMove& e, const Transform& t) {
            return e.useLocalPosition ? t.localPosition() : t.position();
        }
        static bool IsBy(const SimpleAnimationMove& e) { return e.moveType == SimpleAnimationMove::MoveType::MoveBy; }
        static Vec3 Value(const SimpleAnimationMove& e) { return e.moveValue; }
        static Tween Start(const SimpleAnimationMove& e, Transform& t, Vec3 to) {
            return e.useLocalPosition ? Tweens::MoveLocal(t, to, e.dur) : Tweens::Move(t, to, e.dur);
        }
    };

    // The running target is a sum here too: from a scale of 1, two ScaleBy entries of 0.5 aim at
    // 1.5 and then 2.
    struct Scale {
        static constexpr const char* kLabel = "scale";
        static auto& List(S& s) { return s.scaleAnimations; }
        static bool Loop(const S& s) { return s.loopScaleAnimations; }
        static Vec3& Previous(S& s) { return s.previousScaleValue; }
        static int& LoopCount(S& s) { return s.loopCountScale; }
        static float& Delay(S& s) { return s.delayBeforeLoopScale; }
        static std::vector<bool>& Warned(S& s) { return s.warnedScale_; }
        static Routine Restart(S& s) { return s.RestartAnimationsForLoopScale(); }
        static Vec3 StartValue(const SimpleAnimationScale&, const Transform& t) { return t.localScale(); }
        static bool IsBy(const SimpleAnimationScale& e) {
            return e.scaleType == SimpleAnimationScale::ScaleType::ScaleBy;
        }
        static Vec3 Value(const SimpleAnimationScale& e) { return e.scaleValue; }
        static Tween Start(const SimpleAnimationScale& e, Transform& t, Vec3 to) {
            return Tweens::ScaleLocal(t, to, e.dur);
        }
    };

    // Targets are added up as plain Euler angles and not wrapped: 270 followed by a RotateBy of
    // 180 gives 450.
    struct Rotate {
        static constexpr const char* kLabel = "rotate";
        static auto& List(S& s) { return s.rotateAnimations; }
        static bool Loop(const S& s) { return s.loopRotateAnimations; }
        static Vec3& Previous(S& s) { return s.previousRotateValue; }
        static int& LoopCount(S& s) { return s.loopCountRotate; }
        static float& Delay(S& s) { return s.delayBeforeLoopRotate; }
        static std::vector<bool>& Warned(S& s) { return s.warnedRotate_; }
        static Routine Restart(S& s) { return s.RestartAnimationsForLoopRotate(); }
        // Each angle in [0, 360): a local -90 about y starts from 270.
        static Vec3 StartValue(const SimpleAnimationRotate&, const Transform& t) { return t.localEulerAngles(); }
        static bool IsBy(const SimpleAnimationRotate& e) {
            return e.rotateType == SimpleAnimationRotate::RotateType::RotateBy;
        }
        static Vec3 Value(const SimpleAnimationRotate& e) { return e.rotateValue; }
        // The world-rotation form, as the targets are written.
        static Tween Start(const SimpleAnimationRotate& e, Transform& t, Vec3 to) {
            return Tweens::Rotate(t, to, e.dur);
        }
    };
};

void SimpleAnimationSequence::DeclareFields(Fields<SimpleAnimationSequence>& f) {
    f.Field("moveAnimations", &SimpleAnimationSequence::moveAnimations)
        .Field("loopMoveAnimations", &SimpleAnimationSequence::loopMoveAnimations)
        .Field("doMoveOnEnable", &SimpleAnimationSequence::doMoveOnEnable)
        .Field("scaleAnimations", &SimpleAnimationSequence::scaleAnimations)
        .Field("loopScaleAnimations", &SimpleAnimationSequence::loopScaleAnimations)
        .Field("doScaleOnEnable", &SimpleAnimationSequence::doScaleOnEnable)
        .Field("rotateAnimations", &SimpleAnimationSequence::rotateAnimations)
        .Field("loopRotateAnimations", &SimpleAnimationSequence::loopRotateAnimations)
        .Field("doRotateOnEnable", &SimpleAnimationSequence::doRotateOnEnable);
}

// Schedules a whole pass without waiting, so each target is fixed now, not when its tween begins.
// From any start, MoveTo (1, 0, 0) followed by MoveBy (0, 2, 0) is scheduled with the targets (1,
// 0, 0) and (1, 2, 0).
template <class Kind>
void SimpleAnimationSequence::Play() {
    auto& list = Kind::List(*this);
    Vec3& previous = Kind::Previous(*this);
    float& delay = Kind::Delay(*this);
    std::vector<bool>& warned = Kind::Warned(*this);
    // Makes `warned[i]` valid for every entry below. It only grows, so marks from earlier passes
    // survive and a looping list does not repeat its warnings.
    if (warned.size() < list.size()) warned.resize(list.size(), false);

    TweenSequence chain = Tweens::Sequence();
    delay = 0;
    // The start value comes from the first entry with an object (the first
    // entry, unless its object is missing).
    bool started = Kind::LoopCount(*this) != 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& entry = list[i];
        GameObject* target = entry.objToAnimate.get();
        if (!target) {
            if (!warned[i])
                Log::Warning("Animation sequence on '" + gameObject().name + "': " + Kind::kLabel + " entry " +
                             std::to_string(i) + " ('" + entry.name + "') has no object to animate; skipped");
            warned[i] = true;
            // An entry with a 0.5 s delay and a 1 s duration becomes a pause of 1.5 s; `previous`
            // is left alone.
            chain.AppendInterval(entry.startDelay + entry.dur);
        } else {
            // Matters when the entry is of by type: an object at x = 2 with a MoveBy of 3 is sent
            // to 5. A to-type entry overwrites the value just below.
            if (!started) {
                previous = Kind::StartValue(entry, target->transform());
                started = true;
            }
            if (Kind::IsBy(entry))
                previous += Kind::Value(entry);
            else
                previous = Kind::Value(entry);
            chain.AppendInterval(entry.startDelay);
            chain.Append(Kind::Start(entry, target->transform(), previous).SetCurve(entry.curve));
        }
        // Skipped entries count as well, which keeps this sum equal to the chain's length: 0.5 + 1
        // and 0 + 2 seconds make 3.5.
        delay += entry.startDelay + entry.dur;
        // Placed after the last addition, so the routine finds the complete length. An empty list
        // never gets here and so never loops. The loop flag is read at this point only: clearing
        // it later in the pass still lets the restart already started play one more pass.
        if (i + 1 == list.size() && Kind::Loop(*this)) StartRoutine(Kind::Restart(*this));
    }
}

template <class Kind>
Routine SimpleAnimationSequence::RestartAnimationsForLoop() {
    // Read now: the full length of the pass just scheduled. A pass of no
    // length still waits a frame, or the list would restart for ever
    // within one frame.
    const float wait = Kind::Delay(*this);
    if (wait > 0)
        co_await WaitForSeconds(wait);
    else
        co_await NextFrame();
    // Must come before Play, which reads a non-zero count as the order to go on from the last
    // target. A looping MoveBy of 1 from x = 0 thus aims at 1, 2, 3 on successive passes.
    ++Kind::LoopCount(*this);
    Kind::Delay(*this) = 0;
    // The new pass starts its own restart routine if the list still loops, so this one ends here
    // and serves a single restart.
    Play<Kind>();
}

Routine SimpleAnimationSequence::RestartAnimationsForLoopMove() {
    return RestartAnimationsForLoop<SimpleAnimationKinds::Move>();
}
Routine SimpleAnimationSequence::RestartAnimationsForLoopScale() {
    return RestartAnimationsForLoop<SimpleAnimationKinds::Scale>();
}
Routine SimpleAnimationSequence::RestartAnimationsForLoopRotate() {
    return RestartAnimationsForLoop<SimpleAnimationKinds::Rotate>();
}

void SimpleAnimationSequence::PlayMoveAnimations() { Play<SimpleAnimationKinds::Move>(); }
void SimpleAnimationSequence::PlayScaleAnimations() { Play<SimpleAnimationKinds::Scale>(); }
void SimpleAnimationSequence::PlayRotateAnimations() { Play<SimpleAnimationKinds::Rotate>(); }

// Ignores the on-enable flags, which OnEnable alone checks. Each list builds its own chain, so
// none waits for another.
void SimpleAnimationSequence::PlayAllAnimationsNow() {
    PlayMoveAnimations();
    PlayScaleAnimations();
    PlayRotateAnimations();
}

void SimpleAnimationSequence::OnEnable() {
    if (doMoveOnEnable) PlayMoveAnimations();
    if (doScaleOnEnable) PlayScaleAnimations();
    if (doRotateOnEnable) PlayRotateAnimations();
}

}  // namespace game
