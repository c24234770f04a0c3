/*
 * Starts tweens on UI components and steps the world to see how they end: at their exact target
 * values, or without completing when the object they are bound to is destroyed. Time passes just
 * through the test world's steps.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

using namespace eng;

TEST(UiTweens, EachStarterMovesItsPropertyToTheEnd) {
    UiTestScene s;
    RectTransform* rt = s.Rect("row", nullptr, {0.5f, 0.5f}, {43, 0}, {100, 100});
    auto* group = rt->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0;
    Image* img = rt->gameObject().AddComponent<Image>();
    img->fillAmount = 1;

    UiTweens::AnchorPos3D(*rt, {0, 0, 0}, 0.2f);
    UiTweens::Fade(*group, 1, 0.2f);
    UiTweens::FillAmount(*img, 0.25f, 0.2f);
    // With its delay this one runs from 0.1 s to 0.3 s, so it is untouched at the first check and
    // done at the second, at 0.35 s.
    UiTweens::Color(*img, {1, 0, 0, 0.5f}, 0.2f).SetDelay(0.1f);

    s.t.StepSeconds(0.1f);
    EXPECT_GT(rt->anchoredPosition.x, 0);  // under way
    EXPECT_LT(rt->anchoredPosition.x, 43);
    EXPECT_GT(group->alpha, 0);
    EXPECT_EQ(img->color, Rgba::white());  // still waiting for its delay
    s.t.StepSeconds(0.25f);
    // The end values are compared exactly: the last step has to land on the target, not merely
    // near it.
    EXPECT_EQ(rt->anchoredPosition3D(), (Vec3{0, 0, 0}));
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(img->fillAmount, 0.25f);
    EXPECT_EQ(img->color, (Rgba{1, 0, 0, 0.5f}));
}

TEST(UiTweens, DestroyedTargetsStopSilently) {
    UiTestScene s;
    RectTransform* rt = s.Rect("panel", nullptr, {0.5f, 0.5f}, {}, {100, 100});
    auto* group = rt->gameObject().AddComponent<CanvasGroup>();
    Image* img = s.ImageRect("other", nullptr, {0.5f, 0.5f}, {}, {10, 10});
    int completed = 0, fillCompleted = 0;
    Tween move = UiTweens::AnchorPos(*rt, {100, 0}, 0.5f).OnComplete([&] { ++completed; });
    Tween fade = UiTweens::Fade(*group, 0, 0.5f).OnComplete([&] { ++completed; });
    UiTweens::FillAmount(*img, 0, 0.5f).OnComplete([&] { ++fillCompleted; });
    // Gets the tweens under way, so that the targets vanish in mid-run.
    s.t.Step(0.1f);
    s.t.world().Destroy(&rt->gameObject());
    s.t.world().Destroy(img);  // only the component: its object lives on
    // Twice the full duration, so a completion that was still to come would have been counted.
    s.t.StepSeconds(1.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(fade.IsAlive());
    // Bound to a live object, this one runs out without touching the
    // destroyed image.
    EXPECT_EQ(fillCompleted, 1);
}
