#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "presentation/UITween2.h"

using game::UITween2;
using testsupport::TestWorld;

namespace {

struct Panel {
    eng::GameObject* object;
    eng::CanvasGroup* group;
    eng::RectTransform* rect;
    UITween2* tween;
};

// A panel built inactive, configured by `setup`, then activated: the way a
// scene file brings one up (fields set before its first enable).
template <class Setup>
Panel MakePanel(TestWorld& t, Setup setup) {
    Panel p{};
    p.object = t.Create("panel");
    p.object->SetActive(false);
    p.group = t.Add<eng::CanvasGroup>(p.object);
    p.rect = t.Add<eng::RectTransform>(p.object);
    p.tween = t.Add<UITween2>(p.object);
    setup(*p.tween);
    p.object->SetActive(true);
    return p;
}

// Fades 0 -> 1 in and 1 -> 0 out over 0.4 s after 0.1 s, slides in from
// (0, -100) to (0, 0) and out to (0, 100); the exit puts the object away.
void Standard(UITween2& u) {
    u.alphaCanvas.enter = {};
    u.alphaCanvas.enter.active = true;
    u.alphaCanvas.enter.delay = 0.1f;
    u.alphaCanvas.enter.duration = 0.4f;
    u.alphaCanvas.enter.startValue = 0;
    u.alphaCanvas.enter.endValue = 1;
    u.alphaCanvas.enter.setActive = true;
    u.alphaCanvas.exit = u.alphaCanvas.enter;
    u.alphaCanvas.exit.startValue = 1;
    u.alphaCanvas.exit.endValue = 0;
    u.alphaCanvas.exit.setActive = false;
    u.moveRect.enter.active = true;
    u.moveRect.enter.duration = 0.4f;
    u.moveRect.enter.startValue = {0, -100};
    u.moveRect.enter.endValue = {0, 0};
    u.moveRect.exit = u.moveRect.enter;
    u.moveRect.exit.startValue = {0, 0};
    u.moveRect.exit.endValue = {0, 100};
}

}  // namespace

TEST(UITween2, ShowThenHideMovesVisibleOnlyWhenEachFadeCompletes) {
    TestWorld t;
    Panel p = MakePanel(t, Standard);
    t.Step();
    p.tween->Show();
    // Start values land at once.
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, -100.0f);

    t.StepSeconds(0.45f);
    EXPECT_FALSE(p.tween->visible) << "still fading in";
    EXPECT_GT(p.group->alpha, 0.0f);
    t.StepSeconds(0.1f);
    EXPECT_TRUE(p.tween->visible);
    EXPECT_FLOAT_EQ(p.group->alpha, 1.0f);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, 0.0f);

    p.tween->Hide();
    t.StepSeconds(0.45f);
    EXPECT_TRUE(p.tween->visible) << "still fading out";
    EXPECT_TRUE(p.object->activeSelf()) << "the exit fade puts the object away only at its end";
    t.StepSeconds(0.1f);
    EXPECT_FALSE(p.tween->visible);
    EXPECT_FALSE(p.object->activeSelf());
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, 100.0f);

    // A later Show with an enter setActive of true brings it back.
    p.tween->Show();
    EXPECT_TRUE(p.object->activeSelf());
}

TEST(UITween2, ShowDuringAnEnterFadeRestartsItAndVisibleWaitsForACompletion) {
    TestWorld t;
    Panel p = MakePanel(t, Standard);
    t.Step();
    p.tween->Show();
    t.StepSeconds(0.3f);
    ASSERT_GT(p.group->alpha, 0.0f);
    p.tween->Show();
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_FALSE(p.tween->visible);
    // The first fade still completes at its own time, and that completion
    // is what turns `visible` on.
    t.StepSeconds(0.25f);
    EXPECT_TRUE(p.tween->visible);
}

TEST(UITween2, InactiveRecordsLeaveThePanelAloneButAutoHideStillRuns) {
    TestWorld t;
    Panel p = MakePanel(t, [](UITween2& u) {
        Standard(u);
        u.alphaCanvas.enter.active = false;
        u.moveRect.enter.active = false;
        u.autoHide = true;
        u.autoHideDelay = 1.0f;
    });
    p.group->alpha = 0.7f;
    p.rect->anchoredPosition = {5, 5};
    t.Step();
    p.tween->Show();
    EXPECT_FLOAT_EQ(p.group->alpha, 0.7f);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.x, 5.0f);
    t.StepSeconds(0.5f);
    EXPECT_FALSE(p.tween->visible) << "no enter fade, so never reported visible";
    EXPECT_FLOAT_EQ(p.group->alpha, 0.7f);

    t.StepSeconds(0.45f);  // t = 0.97 s: nothing yet
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, 5.0f);
    t.StepSeconds(0.6f);   // the hide started at 1.02 s and has run out
    EXPECT_FALSE(p.object->activeSelf());
    EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(p.rect->anchoredPosition.y, 100.0f);
}

TEST(UITween2, EnterFadeWithSetActiveFalsePutsThePanelAwayAtOnce) {
    TestWorld t;
    Panel p = MakePanel(t, [](UITween2& u) {
        Standard(u);
        u.alphaCanvas.enter.setActive = false;
    });
    t.Step();
    p.tween->Show();
    EXPECT_FALSE(p.object->activeSelf());
    t.StepSeconds(0.6f);
    EXPECT_TRUE(p.tween->visible) << "the fade runs on the inactive panel and completes";
}

TEST(UITween2, AutoHideFollowsEveryShowUnlessThePanelIsPutAway) {
    TestWorld t;
    // Each hide is seen through its exit slide, which lands at once; the
    // test moves the rectangle away before each expected hide.
    Panel p = MakePanel(t, [](UITween2& u) {
        Standard(u);
        u.alphaCanvas.exit.active = false;
        u.moveRect.enter.active = false;
        u.moveRect.exit.duration = 0;
        u.autoHide = true;
        u.autoHideDelay = 1.0f;
    });
    auto y = [&] { return p.rect->anchoredPosition.y; };
    auto mark = [&] { p.rect->anchoredPosition = {0, -50}; };
    t.Step();                 // t = 0.02
    p.tween->Show();          // hide due at 1.02
    t.StepSeconds(0.6f);
    p.tween->Show();          // a second hide, due at 1.62
    p.tween->Hide();          // cancels neither
    t.StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(y(), 100.0f);
    mark();
    t.StepSeconds(0.25f);     // 0.97
    EXPECT_FLOAT_EQ(y(), -50.0f);
    t.StepSeconds(0.1f);      // 1.07
    EXPECT_FLOAT_EQ(y(), 100.0f) << "first auto-hide";
    mark();
    t.StepSeconds(0.4f);      // 1.47
    EXPECT_FLOAT_EQ(y(), -50.0f);
    t.StepSeconds(0.2f);      // 1.67
    EXPECT_FLOAT_EQ(y(), 100.0f) << "second auto-hide";
    mark();
    t.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(y(), -50.0f) << "no third";

    // A pending hide ends without effect when the panel is put away first.
    p.tween->Show();
    t.StepSeconds(0.5f);
    p.object->SetActive(false);
    p.object->SetActive(true);
    t.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(y(), -50.0f);
    EXPECT_TRUE(p.tween->visible);
}

TEST(UITween2, PlayOnStartShowsOnEnableAndAgainBeforeTheFirstFrame) {
    TestWorld t;
    Panel p = MakePanel(t, [](UITween2& u) {
        Standard(u);
        u.playOnStart = true;
    });
    auto& tweens = t.world().GetSystem<eng::TweenSystem>();
    EXPECT_EQ(tweens.AliveCount(), 2) << "fade and slide from the enable";
    t.Step();
    EXPECT_EQ(tweens.AliveCount(), 4) << "and again from the first frame";
    t.StepSeconds(0.6f);
    EXPECT_TRUE(p.tween->visible);
}
