#pragma once
// Plays three designer-made lists on scene objects: moves, scalings and
// rotations. Each list plays as one chain (every entry waits for the one
// before it, then for its own start delay, then tweens its object) and may
// loop, restarting exactly one pass length (the sum of its delays and
// durations) after the pass was scheduled. The three lists run side by side.
//
// Targets: a to-type entry sets the list's running target, a by-type entry
// adds to it (the target of the entry before, whatever object that was).
// The running target starts from the first animated object's value (its
// local or world position, local scale, local Euler angles in [0, 360)) at
// every play while the list has not restarted yet; restarted passes go on
// from the last target, so a loop of by-type entries drifts further on
// every pass.
//
// An entry whose object is missing is skipped with one warning: its time is
// kept as a pause, so the rest keeps its rhythm, and it changes no target. A
// looping list whose pass lasts no time restarts once per frame.
//
// Hooks:
//  OnEnable  plays the lists flagged doMoveOnEnable, doScaleOnEnable and
//            doRotateOnEnable, in that order, on every enable. A pending
//            restart ends without effect when the object is deactivated;
//            the restart counts are kept.
// Playing a list again while a pass of it runs starts a second chain beside
// the first; nothing is cancelled.
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/runtime/Component.h"
#include "presentation/SimpleAnimationMove.h"
#include "presentation/SimpleAnimationRotate.h"
#include "presentation/SimpleAnimationScale.h"

namespace game {

class SimpleAnimationSequence : public eng::Component {
    ENG_COMPONENT(SimpleAnimationSequence)
public:
    std::vector<SimpleAnimationMove> moveAnimations;
    bool loopMoveAnimations = false;
    bool doMoveOnEnable = false;
    std::vector<SimpleAnimationScale> scaleAnimations;
    bool loopScaleAnimations = false;
    bool doScaleOnEnable = false;
    std::vector<SimpleAnimationRotate> rotateAnimations;
    bool loopRotateAnimations = false;
    bool doRotateOnEnable = false;

    static void DeclareFields(eng::Fields<SimpleAnimationSequence>& f);

    // One pass of the list and, when it loops, its restart.
    void PlayMoveAnimations();
    void PlayScaleAnimations();
    void PlayRotateAnimations();
    // Moves, then scalings, then rotations, all in this frame.
    void PlayAllAnimationsNow();

protected:
    void OnEnable() override;

private:
    template <class Kind>
    void Play();
    template <class Kind>
    eng::Routine RestartAnimationsForLoop();
    eng::Routine RestartAnimationsForLoopMove();
    eng::Routine RestartAnimationsForLoopScale();
    eng::Routine RestartAnimationsForLoopRotate();

    eng::Vec3 previousMoveValue{};  // the target of the entry scheduled last
    int loopCountMove = 0;          // restarts so far
    float delayBeforeLoopMove = 0;  // length of the pass being scheduled
    eng::Vec3 previousScaleValue{};
    int loopCountScale = 0;
    float delayBeforeLoopScale = 0;
    eng::Vec3 previousRotateValue{};
    int loopCountRotate = 0;
    float delayBeforeLoopRotate = 0;
    // Entries already reported without an object, per list.
    std::vector<bool> warnedMove_, warnedScale_, warnedRotate_;

    friend struct SimpleAnimationKinds;
};

}  // namespace game
