// Curve evaluation and easing functions, and how scene files name them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/serialize/Fields.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"

using eng::AnimationCurve;
using eng::Ease;

namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // A key lists time, value, in-tangent and out-tangent. Smoothstep at 0.25 is 3 * 0.0625 - 2 *
    // 0.015625 = 0.15625. In the tangent case the midpoint takes half of the value 1, and the
    // in-tangent 3 weighs -0.125, so 0.5 - 0.375 = 0.125. An infinite tangent turns its segment
    // into a step that stays at the left key's value.
    const Case cases[] = {
        {"linear helper is a straight line", AnimationCurve::Linear(0, 0, 2, 4), 0.5f, 1.0f},
        {"before the first key", AnimationCurve::Linear(0, 1, 2, 4), -1.0f, 1.0f},
        {"after the last key", AnimationCurve::Linear(0, 1, 2, 4), 3.0f, 4.0f},
        {"ease-in-out is a smoothstep", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"ease-in-out over a range", AnimationCurve::EaseInOut(1, 2, 3, 6), 2.0f, 4.0f},
        {"tangents shape the segment", AnimationCurve({{0, 0, 0, 0}, {1, 1, 3, 0}}), 0.5f, 0.125f},
        {"middle key hit exactly", AnimationCurve({{0, 0, 0, 0}, {0.5f, 3, 0, 0}, {1, 0, 0, 0}}), 0.5f, 3.0f},
        {"infinite tangent holds the value", AnimationCurve({{0, 1, 0, inf}, {1, 5, 0, 0}}), 0.9f, 1.0f},
        {"one key is a constant", AnimationCurve({{0.3f, 7, 0, 0}}), 0.9f, 7.0f},
        {"no keys reads 0", AnimationCurve(), 0.5f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-6f) << c.what;
}

TEST(AnimationCurve, AddKeyKeepsTimeOrder) {
    AnimationCurve c;
    // The keys go in as 1, 0, 0.5, so one must be placed in front and one in the middle; appending
    // alone would fail the checks below.
    c.AddKey({1, 10, 0, 0});
    c.AddKey({0, 0, 0, 0});
    c.AddKey({0.5f, 5, 0, 0});
    ASSERT_EQ(c.keys.size(), 3u);
    EXPECT_EQ(c.keys[0].time, 0.0f);
    EXPECT_EQ(c.keys[2].time, 1.0f);
    EXPECT_NEAR(c.Evaluate(0.5f), 5.0f, 1e-6f);
}

TEST(AnimationCurve, LoadsFromSceneData) {
    AnimationCurve c;
    eng::LoadContext ctx;
    eng::FieldsOf<AnimationCurve>().LoadAll(&c, eng::Json::parse(R"({"keys": [
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
        {"time": 1, "value": 2, "inTangent": 0, "outTangent": 0}]})"),
                                            ctx);
    ASSERT_EQ(c.keys.size(), 2u);
    EXPECT_EQ(c.keys[1].value, 2.0f);
    // With both tangents flat, the midpoint between values 0 and 2 is 1, which shows that the
    // loaded keys evaluate like ones built in code.
    EXPECT_NEAR(c.Evaluate(0.5f), 1.0f, 1e-6f);
    eng::Json saved = eng::FieldsOf<AnimationCurve>().SaveAll(&c, {});
    EXPECT_EQ(saved["keys"][1]["time"], 1.0);
}

TEST(Ease, EndsExactlyAndMatchesKnownPoints) {
    auto names = eng::EnumInfo<Ease>::Names();
    for (size_t i = 0; i < names.size(); ++i) {
        // The cast relies on the enumerators running from 0 without gaps, in the order of the
        // names.
        Ease e = static_cast<Ease>(i);
        // The ends are compared exactly, not within a tolerance, so that an eased value lands on
        // its target without a rounding remainder.
        EXPECT_EQ(eng::EaseValue(e, 0.0f), 0.0f) << names[i];
        EXPECT_EQ(eng::EaseValue(e, 1.0f), 1.0f) << names[i];
        EXPECT_EQ(eng::EaseValue(e, 2.0f), 1.0f) << names[i] << " clamps past the end";
    }
    // The out forms mirror the in forms: InCubic gives 0.5 cubed = 0.125 and OutCubic gives 1 -
    // 0.125 = 0.875. The in-out forms are symmetric and cross 0.5 half way. OutSine gives the sine
    // of 45 degrees.
    const std::pair<Ease, float> halfway[] = {
        {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},   {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}, {Ease::InOutSine, 0.5f},
        {Ease::OutSine, std::sqrt(0.5f)},
    };
    for (auto [e, v] : halfway) EXPECT_NEAR(eng::EaseValue(e, 0.5f), v, 1e-6f) << static_cast<int>(e);
    // The back eases leave the range 0 to 1 between their ends, so code that uses an eased value
    // must not assume that range.
    EXPECT_GT(eng::EaseValue(Ease::OutBack, 0.7f), 1.0f) << "overshoots";
    EXPECT_LT(eng::EaseValue(Ease::InBack, 0.2f), 0.0f) << "pulls back first";
}

TEST(Ease, SceneFilesNameMembers) {
    eng::LoadContext ctx;
    Ease e = Ease::Linear;
    eng::FieldCodec<Ease>::Load(e, "OutBounce", ctx);
    EXPECT_EQ(e, Ease::OutBounce);
    EXPECT_EQ(eng::FieldCodec<Ease>::Save(Ease::InOutSine, {}), "InOutSine");
    // An unknown name is an error and does not quietly fall back to some default ease.
    EXPECT_THROW(eng::FieldCodec<Ease>::Load(e, "Bouncy", ctx), eng::SceneLoadError);
}

}  // namespace
