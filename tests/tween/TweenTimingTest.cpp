// Timing of single tweens: delay, start value, end value, callbacks, easing,
// curves, and handles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using eng::AnimationCurve;
using eng::Ease;
using eng::Tween;
namespace Tweens = eng::Tweens;

namespace {

constexpr double kSlack = 1e-4;

struct TimingCase {
    const char* name;
    float delay;
    float duration;
    float dt;
};

class TweenTiming : public ::testing::TestWithParam<TimingCase> {};

// A linear tween of a float from whatever it holds when the delay ends to
// 10. Half way through the delay the float is changed to 2: the tween must
// take 2 as its start, proving it reads the start value late.
TEST_P(TweenTiming, DelayStartValueEndAndCallbacks) {
    const TimingCase c = GetParam();
    testsupport::TestWorld t;
    float v = 5;
    int updates = 0, completions = 0;
    float valueAtComplete = -1;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, c.duration)
        .SetDelay(c.delay)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] {
            ++completions;
            valueAtComplete = v;
        });

    const double end = c.delay + c.duration;
    bool changedInDelay = false, endSeen = false;
    while (t.world().time().time < end + 0.5) {
        int updatesBefore = updates;
        t.Step(c.dt);
        const double now = t.world().time().time;
        SCOPED_TRACE(::testing::Message() << "time " << now);
        if (now < c.delay - kSlack) {
            EXPECT_EQ(v, changedInDelay ? 2.0f : 5.0f) << "untouched during the delay";
            EXPECT_EQ(updates, 0);
            if (!changedInDelay && now >= c.delay / 2) {
                v = 2;
                changedInDelay = true;
            }
        } else if (now < end - kSlack) {
            float expected = 2 + 8 * static_cast<float>((now - c.delay) / c.duration);
            EXPECT_NEAR(v, changedInDelay ? expected : 5 + 5 * static_cast<float>((now - c.delay) / c.duration),
                        1e-3f);
            EXPECT_EQ(updates, updatesBefore + 1) << "an update every frame while moving";
            EXPECT_EQ(completions, 0);
        } else if (!endSeen) {
            endSeen = true;
            EXPECT_EQ(v, 10.0f) << "exactly the end value at delay + duration";
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(valueAtComplete, 10.0f);
            EXPECT_EQ(updates, updatesBefore + 1);
        } else {
            EXPECT_EQ(completions, 1) << "completion fires once";
            EXPECT_EQ(updates, updatesBefore) << "no updates after the end";
        }
    }
    v = 3;
    t.Step(c.dt, 3);
    EXPECT_EQ(v, 3.0f) << "a finished tween writes nothing more";
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenTiming,
                         ::testing::Values(TimingCase{"delayed", 0.5f, 1.0f, 0.1f},
                                           // 75 float steps of 0.02 s sum to just under 1.5.
                                           TimingCase{"manySmallSteps", 0.4f, 1.1f, 0.02f},
                                           TimingCase{"zeroDuration", 0.3f, 0.0f, 0.1f},
                                           TimingCase{"noDelayZeroDuration", 0.0f, 0.0f, 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Tween, CountsTimeFromItsCreation) {
    testsupport::TestWorld t;
    t.Step(0.1f);
    float v = 0;
    Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
    // Time since creation, not since the world began: after 0.5 s it is half way.
    t.Step(0.1f, 5);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
}

TEST(Tween, DefaultEaseIsAnEaseOut) {
    testsupport::TestWorld t;
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
    t.Step(0.1f, 5);
    EXPECT_GT(v, 0.6f) << "ahead of linear at half time";
    EXPECT_NEAR(v, eng::EaseValue(eng::kDefaultEase, 0.5f), 1e-5f);
    t.Step(0.1f, 5);
    EXPECT_EQ(v, 1.0f);
}

TEST(Tween, CurveMapsTimeToProgress) {
    testsupport::TestWorld t;
    // Up to full progress half way, back to the start at the end.
    AnimationCurve bump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    eng::Vec3 p;
    auto* o = t.Create("o");
    Tweens::MoveLocal(o->transform(), {0, 4, 0}, 2.0f).SetCurve(bump).OnUpdate([&] { p = o->transform().localPosition(); });
    for (int i = 1; i <= 20; ++i) {
        t.Step(0.1f);
        float u = static_cast<float>(i) / 20;
        EXPECT_NEAR(p.y, 4 * bump.Evaluate(u), 1e-4f) << "at normalised time " << u;
    }
    EXPECT_NEAR(o->transform().localPosition().y, 0.0f, 1e-6f) << "a curve ending at 0 ends at the start";
}

TEST(Tween, ChainStartedFromCompletionCallbacksKeepsTime) {
    // The pattern of endless hops: each hop starts the next when it completes.
    testsupport::TestWorld t;
    std::vector<double> completedAt;
    std::function<void()> hop = [&] {
        Tweens::Value(0.0f, 1.0f, 0.5f, [](float) {}).OnComplete([&] {
            completedAt.push_back(t.world().time().time);
            if (completedAt.size() < 3) hop();
        });
    };
    hop();
    t.Step(0.1f, 20);
    ASSERT_EQ(completedAt.size(), 3u);
    EXPECT_NEAR(completedAt[0], 0.5, kSlack);
    EXPECT_NEAR(completedAt[1], 1.0, kSlack);
    EXPECT_NEAR(completedAt[2], 1.5, kSlack);
    EXPECT_EQ(t.world().GetSystem<eng::TweenSystem>().AliveCount(), 0);
}

TEST(Tween, StaleHandleNeverReachesTheSlotsNextTween) {
    testsupport::TestWorld t;
    Tween first = Tweens::Value(0.0f, 1.0f, 0.1f, [](float) {});
    t.Step(0.1f, 2);  // completes, and its slot is freed
    EXPECT_FALSE(first.IsAlive());
    float v = 0;
    Tween second = Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    first.Kill();
    first.SetDelay(5).OnComplete([] { FAIL() << "configured through a stale handle"; });
    t.Step(0.1f, 10);
    EXPECT_EQ(v, 1.0f);
    EXPECT_FALSE(Tween().IsAlive());
}

TEST(Tween, RotateTakesTheShortWayToAnEulerTarget) {
    testsupport::TestWorld t;
    auto* o = t.Create("o");
    o->transform().SetRotation(eng::Quat::Euler(0, 350, 0));
    Tweens::Rotate(o->transform(), eng::Vec3{0, 10, 0}, 1.0f).SetEase(Ease::Linear);
    t.Step(0.1f, 5);
    EXPECT_NEAR(eng::Quat::Angle(o->transform().rotation(), eng::Quat::Euler(0, 0, 0)), 0.0f, 0.05f);
    t.Step(0.1f, 5);
    EXPECT_NEAR(eng::Quat::Angle(o->transform().rotation(), eng::Quat::Euler(0, 10, 0)), 0.0f, 0.05f);
}

TEST(Tween, NoWorldGivesDeadHandles) {
    // Outside any world nothing can run; the handle says so and calls are harmless.
    Tween t = Tweens::Value(0.0f, 1.0f, 1.0f, [](float) {});
    EXPECT_FALSE(t.IsAlive());
    t.SetDelay(1).OnComplete([] {}).Kill(true);
}

}  // namespace
