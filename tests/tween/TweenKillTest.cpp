// Cancelling tweens by target, and targets destroyed while their tweens run.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using eng::Ease;
using eng::Vec3;
namespace Tweens = eng::Tweens;

namespace {

// The world is declared first because the initialisers of both objects create them through it. The
// callbacks capture this, so a fixture must stay at one address while its tweens can still run.
struct Fixture {
    testsupport::TestWorld t;
    eng::GameObject* a = t.Create("a");
    eng::GameObject* b = t.Create("b");
    int aDone = 0, bDone = 0, sequenceDone = 0, afterMember = 0;

    // Two tweens of `a`, one of `b`, and an untargeted sequence whose first
    // member tweens `a`.
    void Start() {
        Tweens::Move(a->transform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([this] { ++aDone; });
        Tweens::ScaleLocal(a->transform(), {3, 3, 3}, 1.0f).OnComplete([this] { ++aDone; });
        Tweens::Move(b->transform(), {0, 10, 0}, 1.0f).OnComplete([this] { ++bDone; });
        // The sequence itself has no target; only its rotation member belongs to `a`. Killing by
        // `a` therefore reaches that member but leaves the sequence running.
        Tweens::Sequence()
            .Append(Tweens::RotateLocal(a->transform(), Vec3{0, 90, 0}, 0.5f).OnComplete([this] { ++aDone; }))
            .AppendCallback([this] { ++afterMember; })
            .OnComplete([this] { ++sequenceDone; });
    }
};

TEST(TweenKill, KillsOnlyTheTargetsTweensWithoutCompleting) {
    Fixture f;
    f.Start();
    // At 0.3 s every started tween is still under way, since the shortest, the rotation, lasts 0.5
    // s.
    f.t.Step(0.1f, 3);
    Tweens::Kill(f.a);
    // The values are taken after the kill, part way through the tweens. The 12 further steps reach
    // 1.5 s, past every planned end, so any later write would show.
    const Vec3 p = f.a->transform().position(), s = f.a->transform().localScale();
    const auto r = f.a->transform().localRotation();
    f.t.Step(0.1f, 12);

    EXPECT_EQ(f.a->transform().position(), p) << "killed tweens write no more";
    EXPECT_EQ(f.a->transform().localScale(), s);
    EXPECT_EQ(f.a->transform().localRotation(), r);
    EXPECT_EQ(f.aDone, 0) << "no completion unless asked";
    EXPECT_EQ(f.b->transform().position(), Vec3(0, 10, 0)) << "another object's tween runs on";
    EXPECT_EQ(f.bDone, 1);
    EXPECT_EQ(f.afterMember, 1) << "a sequence goes on past a killed member";
    EXPECT_EQ(f.sequenceDone, 1);
}

TEST(TweenKill, CompletingJumpsToTheEndAndCallsBackOnce) {
    Fixture f;
    f.Start();
    f.t.Step(0.1f, 3);
    Tweens::Kill(f.a, true);
    EXPECT_EQ(f.a->transform().position(), Vec3(10, 0, 0));
    EXPECT_EQ(f.a->transform().localScale(), Vec3(3, 3, 3));
    // The three completions are the move, the scale and the rotation inside the sequence.
    EXPECT_EQ(f.aDone, 3);
    // A second kill finds no live tween of `a`, so the count must stay at 3.
    Tweens::Kill(f.a, true);
    f.t.Step(0.1f, 12);
    EXPECT_EQ(f.aDone, 3);
    // Completing the member did not complete its sequence; the callback came during the later
    // steps, and once only.
    EXPECT_EQ(f.afterMember, 1);
}

TEST(TweenKill, TweenMayKillItselfFromItsUpdate) {
    testsupport::TestWorld t;
    auto* o = t.Create("o");
    int updates = 0, completions = 0;
    Tweens::MoveLocal(o->transform(), {1, 0, 0}, 1.0f)
        .OnUpdate([&] {
            // The kill runs while the system is in the middle of updating this very tween. The 15
            // steps cover 1.5 s, so without it the 1 s tween would have completed.
            if (++updates == 2) Tweens::Kill(o);
        })
        .OnComplete([&] { ++completions; });
    t.Step(0.1f, 15);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completions, 0);
}

class Gauge : public eng::Component {
    ENG_COMPONENT(Gauge)
public:
    // The tweened value lives inside the component, so its storage goes away together with the
    // object.
    float value = 0;
};

TEST(TweenKill, DestroyedTargetStopsSilently) {
    testsupport::TestWorld t;
    auto* o = t.Create("o");
    Gauge* gauge = t.Add<Gauge>(o);
    int completions = 0, afterInSequence = 0;
    // The setter holds a raw pointer: only the target binding keeps it from
    // writing into freed memory (the sanitizer run would catch it).
    Tweens::To(o, [gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; }, 1.0f, 1.0f)
        .OnComplete([&] { ++completions; });
    Tweens::Move(o->transform(), {5, 0, 0}, 1.0f).OnUpdate([o] { (void)o->transform().position(); }).OnComplete([&] { ++completions; });
    Tweens::Sequence()
        .Append(Tweens::ScaleLocal(o->transform(), {2, 2, 2}, 1.0f).OnComplete([&] { ++completions; }))
        .AppendCallback([&] { ++afterInSequence; });

    t.Step(0.1f, 3);
    // Destruction is deferred: the object lives through the next step, and the 15 steps after that
    // run with the target gone.
    t.world().Destroy(o);
    t.Step(0.1f);  // destroyed at the end of this frame
    t.Step(0.1f, 15);
    EXPECT_EQ(completions, 0);
    // The sequence is not bound to the object, so it outlives its dead member and still makes its
    // call.
    EXPECT_EQ(afterInSequence, 1);
    // Nothing may stay behind in the system, neither the tweens that lost their target nor the
    // sequence.
    EXPECT_EQ(t.world().GetSystem<eng::TweenSystem>().AliveCount(), 0);
}

}  // namespace
