#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestWorld.h"
#include "platform/log/Log.h"
#include "presentation/SimpleAnimationSequence.h"

using game::SimpleAnimationMove;
using game::SimpleAnimationRotate;
using game::SimpleAnimationScale;
using game::SimpleAnimationSequence;
using eng::Vec3;
using testsupport::TestWorld;

namespace {

const eng::AnimationCurve kLinear = eng::AnimationCurve::Linear(0, 0, 1, 1);

// A sequence on its own object, filled in while the object is inactive and
// then activated, as a scene file brings one up.
template <class Setup>
SimpleAnimationSequence* MakeSequence(TestWorld& t, Setup setup) {
    auto* o = t.Create("sequence");
    o->SetActive(false);
    auto* sequence = t.Add<SimpleAnimationSequence>(o);
    setup(*sequence);
    o->SetActive(true);
    return sequence;
}

SimpleAnimationMove Move(eng::GameObject* target, SimpleAnimationMove::MoveType type, Vec3 value, float dur,
                         float startDelay = 0, bool local = false) {
    SimpleAnimationMove m;
    m.objToAnimate = target;
    m.moveType = type;
    m.moveValue = value;
    m.curve = kLinear;
    m.useLocalPosition = local;
    m.dur = dur;
    m.startDelay = startDelay;
    return m;
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

constexpr auto kTo = SimpleAnimationMove::MoveType::MoveTo;
constexpr auto kBy = SimpleAnimationMove::MoveType::MoveBy;

}  // namespace

// A child at local (1, 0, 0) of a parent at (10, 0, 0), so at (11, 0, 0).
TEST(SimpleAnimationSequenceTest, MovesGoToOrByTheValueInWorldOrLocalPositions) {
    struct Case {
        SimpleAnimationMove::MoveType type;
        bool local;
        Vec3 world;  // where the child ends
    };
    for (const Case c : {Case{kTo, false, {0, 2, 0}}, Case{kBy, false, {11, 2, 0}}, Case{kTo, true, {10, 2, 0}},
                         Case{kBy, true, {11, 2, 0}}}) {
        SCOPED_TRACE(std::string(c.type == kTo ? "MoveTo" : "MoveBy") + (c.local ? " local" : " world"));
        TestWorld t;
        auto* parent = t.Create("parent");
        parent->transform().SetPosition({10, 0, 0});
        auto* child = t.Create("child", parent);
        child->transform().SetLocalPosition({1, 0, 0});
        MakeSequence(t, [&](SimpleAnimationSequence& s) {
            s.moveAnimations = {Move(child, c.type, {0, 2, 0}, 1, 0.5f, c.local)};
            s.doMoveOnEnable = true;
        });
        t.StepSeconds(0.45f);
        ExpectNear(child->transform().position(), {11, 0, 0});  // still in its start delay
        t.StepSeconds(1.2f);
        ExpectNear(child->transform().position(), c.world);
    }
}

// ScaleBy adds (1 + 0.5 = 1.5, not 0.5); a rotation starts from the local
// angles brought into [0, 360), so -90 about y plus 10 ends at 280.
TEST(SimpleAnimationSequenceTest, ScaleByAddsAndRotationsStartFromAnglesInRange) {
    TestWorld t;
    auto* o = t.Create("thing");
    o->transform().SetLocalEulerAngles({0, -90, 0});
    auto* sequence = MakeSequence(t, [&](SimpleAnimationSequence& s) {
        SimpleAnimationScale grow;
        grow.objToAnimate = o;
        grow.scaleType = SimpleAnimationScale::ScaleType::ScaleBy;
        grow.scaleValue = {0.5f, 0.5f, 0.5f};
        grow.curve = kLinear;
        grow.dur = 0.5f;
        s.scaleAnimations = {grow};
        SimpleAnimationRotate turn;
        turn.objToAnimate = o;
        turn.rotateType = SimpleAnimationRotate::RotateType::RotateBy;
        turn.rotateValue = {0, 10, 0};
        turn.curve = kLinear;
        turn.dur = 0.5f;
        s.rotateAnimations = {turn};
    });
    sequence->PlayAllAnimationsNow();
    t.StepSeconds(0.3f);
    const float midway = o->transform().eulerAngles().y;
    EXPECT_GT(midway, 270.5f) << "turned from 270 toward 280";
    EXPECT_LT(midway, 279.5f);
    t.StepSeconds(0.4f);
    ExpectNear(o->transform().localScale(), {1.5f, 1.5f, 1.5f});
    EXPECT_NEAR(o->transform().eulerAngles().y, 280, 1e-3f);
}

// Three MoveBy (0, 1, 0) entries of 0.5 s delay and 1 s each: one pass is
// 4.5 s and raises the object by 3; the next goes on from there. A pass that
// starts with a MoveTo comes back to the same path every time.
TEST(SimpleAnimationSequenceTest, ALoopRestartsAfterItsDelaysAndDurations) {
    TestWorld t;
    auto* drifter = t.Create("drifter");
    auto* returner = t.Create("returner");
    MakeSequence(t, [&](SimpleAnimationSequence& s) {
        s.moveAnimations = {Move(drifter, kBy, {0, 1, 0}, 1, 0.5f), Move(drifter, kBy, {0, 1, 0}, 1, 0.5f),
                            Move(drifter, kBy, {0, 1, 0}, 1, 0.5f)};
        s.loopMoveAnimations = true;
        s.doMoveOnEnable = true;
    });
    MakeSequence(t, [&](SimpleAnimationSequence& s) {
        s.moveAnimations = {Move(returner, kTo, {0, 0, 0}, 0.3f), Move(returner, kBy, {0, 1, 0}, 0.3f)};
        s.loopMoveAnimations = true;
        s.doMoveOnEnable = true;
    });
    const auto y = [](eng::GameObject* o) { return o->transform().position().y; };

    float highest = 0;
    const auto stepTo = [&](float time) {
        while (t.time() < time - 1e-4f) {
            t.Step();
            highest = std::max(highest, y(returner));
        }
    };
    stepTo(4.45f);
    EXPECT_GT(y(drifter), 2.9f);
    EXPECT_LT(y(drifter), 3.0f) << "the last move of the pass is still running";
    stepTo(4.95f);
    EXPECT_FLOAT_EQ(y(drifter), 3) << "the second pass waits its first delay";
    stepTo(5.6f);
    EXPECT_GT(y(drifter), 3.3f);
    stepTo(9.4f);
    EXPECT_FLOAT_EQ(y(drifter), 6);
    EXPECT_LE(highest, 1.0001f) << "fifteen passes of the MoveTo list never drift";
    EXPECT_GT(highest, 0.99f);
}

TEST(SimpleAnimationSequenceTest, TheOnEnableListPlaysAgainOnEveryEnable) {
    TestWorld t;
    auto* o = t.Create("thing");
    auto* sequence = MakeSequence(t, [&](SimpleAnimationSequence& s) {
        s.moveAnimations = {Move(o, kBy, {0, 1, 0}, 0.1f)};
        s.doMoveOnEnable = true;
    });
    t.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(o->transform().position().y, 1);
    sequence->gameObject().SetActive(false);
    sequence->gameObject().SetActive(true);
    t.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(o->transform().position().y, 2) << "from where the last play left it";
}

// The entry without an object keeps its second as a pause, and is reported
// once however often the list comes round.
TEST(SimpleAnimationSequenceTest, AnEntryWithoutItsObjectIsSkippedWithOneWarning) {
    eng::ScopedLogCapture log;
    TestWorld t;
    auto* o = t.Create("thing");
    MakeSequence(t, [&](SimpleAnimationSequence& s) {
        s.moveAnimations = {Move(nullptr, kTo, {5, 5, 5}, 1), Move(o, kBy, {0, 1, 0}, 0.5f)};
        s.moveAnimations[0].name = "lost buoy";
        s.loopMoveAnimations = true;
        s.doMoveOnEnable = true;
    });
    t.StepSeconds(0.95f);
    ExpectNear(o->transform().position(), {0, 0, 0});
    t.StepSeconds(0.65f);
    ExpectNear(o->transform().position(), {0, 1, 0});
    t.StepSeconds(2.9f);  // two more passes
    ExpectNear(o->transform().position(), {0, 3, 0});
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "lost buoy"));
}

// A looping pass that lasts no time restarts once per frame (rather than
// for ever within one frame): each frame adds one MoveBy.
TEST(SimpleAnimationSequenceTest, ALoopOfNoLengthRestartsOncePerFrame) {
    TestWorld t;
    auto* o = t.Create("thing");
    MakeSequence(t, [&](SimpleAnimationSequence& s) {
        s.moveAnimations = {Move(o, kBy, {0, 1, 0}, 0)};
        s.loopMoveAnimations = true;
        s.doMoveOnEnable = true;
    });
    t.Step(0.02f, 10);
    EXPECT_NEAR(o->transform().position().y, 10, 1.5f);
}
