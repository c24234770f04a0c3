/*
 * Brings fish into contact with the boat's range and checks the outcome: stored counts, warning
 * panels, the range's light, haptics, respawn and the pooled visual shown at the boat. A contact
 * becomes a catch if the type is unlocked and the inventory has room; the fish then stays caught
 * until its respawn timer runs out. Light, panels, respawn and visual run on separate clocks, so
 * tests advance the scene by exact steps and look just before and just after a deadline. Stored
 * state is seeded before the scene is built.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FishingScene.h"
#include "platform/physics/SphereCollider.h"
#include "platform/pool/ObjectPool.h"
#include "platform/services/HapticsRecorder.h"

using eng::SettingsStore;
using eng::Vec3;
using fishingtest::FishingScene;

namespace {

class Catching : public ::testing::Test {
protected:
    // The scene is not built here but in each test, which leaves room to unlock types and store
    // counts first.
    void SetUp() override { SettingsStore::UseInMemory(); }
};

// Moves an object into the range (at the origin, the boat's place) and runs
// the frame whose physics step reports the contact.
void Enter(FishingScene& s, eng::GameObject& o, Vec3 at = {0, 0, 0}) {
    o.transform().SetPosition(at);
    s.Step();
}

bool Shown(const game::UITween2* panel) { return panel->gameObject().activeSelf(); }

// The panel must have a canvas group, as the pointer is used unchecked.
float Alpha(const game::UITween2* panel) { return panel->GetComponent<eng::CanvasGroup>()->alpha; }

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(Catching, TheRangeRidesWithTheBoatAndTheControllerRescalesIt) {
    FishingScene s;
    s.Step();
    // The game controller found the range and rescaled it from the boat's
    // range figure of 60.
    EXPECT_EQ(s.game->fishingRange.get(), s.range);
    // The scale is the range figure x 0.01 + 0.4. A figure of 60 gives 1.0, and a figure of 0
    // still leaves 0.4.
    const float unit = 60.0f * 0.01f + 0.4f;
    EXPECT_EQ(s.range->transform().localScale(), Vec3(unit, unit, unit));
    EXPECT_FLOAT_EQ(unit, 1.0f);

    // Level 2 at 10 per level adds 20 to the base of 60, hence 80 and a scale of 1.2.
    // CalculateSpecs also has to apply the new scale, since nothing else is called.
    s.defs->upgrades.range.increaseRate = 10;
    SettingsStore::SetInt("rangeSpec", 2);
    s.game->CalculateSpecs();
    const float r = 80.0f * 0.01f + 0.4f;
    EXPECT_EQ(s.range->transform().localScale(), Vec3(r, r, r));
    // Written straight into the totals and followed by UpdateRange alone, because CalculateSpecs
    // would work the figure out again from the stored level.
    s.game->totalSpecs.range = 0;
    s.range->UpdateRange();
    EXPECT_FLOAT_EQ(s.range->transform().localScale().x, 0.4f);

    // The dock position moves along, so boat and dock agree on the place during the frame.
    s.ship->transform().SetPosition({7, 0, -3});
    s.ship->dockPosition = {7, 0, -3};
    s.Step();
    EXPECT_EQ(s.range->transform().position(), Vec3(7, 0.5f, -3)) << "x and z of the boat, its own height";
    // Dark from the start: the surface's alpha went to 0.
    EXPECT_FALSE(s.range->rangeVisible);
    // The tint is the current colour, while the default colour keeps the alpha of 0.5 that the
    // range returns to when lit.
    EXPECT_FLOAT_EQ(s.range->renderer->tint.a, 0);
    EXPECT_FLOAT_EQ(s.range->defaultColor.a, 0.5f);
}

TEST_F(Catching, TheFishThatFillsTheInventoryBringsUpNoSpaceAndTheNextIsNotCaught) {
    eng::HapticsRecorder haptics;
    FishingScene::Unlock("Cod");
    // One below the capacity of 10, so the first catch fills the inventory.
    SettingsStore::SetInt("CodInventoryItem", 9);
    FishingScene s;
    // Both stay at the origin once entered. A respawn time of 5 s outlasts the roughly 3.8 s of
    // this test, so the first fish cannot come back and light the range again.
    auto* first = s.Fish("Cod", 5);
    auto* second = s.Fish("Cod", 5);
    s.Step();
    ASSERT_FLOAT_EQ(s.game->totalSpecs.inventory, 10);

    Enter(s, first->gameObject());
    EXPECT_TRUE(first->catched);
    EXPECT_EQ(FishingScene::Stored("Cod"), 10);
    EXPECT_EQ(s.inventory->totalItemCount, 10);
    EXPECT_TRUE(Shown(s.ui->noSpaceText)) << "on the same contact";
    EXPECT_FALSE(Shown(s.ui->cantSellText));
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Light), 1u);
    EXPECT_TRUE(s.range->rangeVisible);
    // Lets the panel finish appearing, so that its visible flag is set before the second contact.
    s.StepSeconds(0.2f);
    ASSERT_TRUE(s.ui->noSpaceText->visible);

    // 1.5 s after the first contact a second fish touches a full inventory.
    s.StepSeconds(1.3f);
    // A refused contact still renews the light but gives no haptic, so the count below stays at 1.
    Enter(s, second->gameObject());
    EXPECT_FALSE(second->catched);
    EXPECT_TRUE(second->model->activeSelf());
    EXPECT_EQ(FishingScene::Stored("Cod"), 10);
    EXPECT_FLOAT_EQ(Alpha(s.ui->noSpaceText), 1) << "not shown again while visible";
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Light), 1u);

    // Lit until 2 s after the second contact, not the first.
    s.StepSeconds(1.9f);
    EXPECT_TRUE(s.range->rangeVisible);
    EXPECT_TRUE(s.ui->noSpaceText->visible);
    // 1.9 + 0.14 s is just past the two seconds. Timed from the first contact, the light would
    // have gone out about 0.5 s after the second one.
    s.StepSeconds(0.14f);
    EXPECT_FALSE(s.range->rangeVisible);
    s.StepSeconds(0.3f);
    EXPECT_FALSE(s.ui->noSpaceText->visible);
    EXPECT_FALSE(Shown(s.ui->noSpaceText));
    EXPECT_FLOAT_EQ(s.range->renderer->tint.a, 0);
}

TEST_F(Catching, ALockedTypeIsNotCaughtAndShowsCantSell) {
    FishingScene s;
    auto* tuna = s.Fish("Tuna", 5);
    // A trigger without a fish on it, started outside so that the contact begins when it is moved
    // in.
    auto* buoy = s.t.Create("buoy");
    buoy->transform().SetPosition(fishingtest::kOutside);
    s.t.Add<eng::SphereCollider>(buoy)->isTrigger = true;
    s.Step();

    Enter(s, *buoy);  // not a fish: nothing at all
    s.Step();
    EXPECT_FALSE(s.range->rangeVisible);
    EXPECT_EQ(s.range->showTime, 0);

    Enter(s, tuna->gameObject());
    EXPECT_FALSE(tuna->catched);
    EXPECT_EQ(FishingScene::Stored("Tuna"), 0);
    EXPECT_TRUE(Shown(s.ui->cantSellText));
    EXPECT_FALSE(Shown(s.ui->noSpaceText));
    EXPECT_TRUE(s.range->rangeVisible);
    // Time for the fade from alpha 0 to the default 0.5.
    s.StepSeconds(0.22f);
    EXPECT_FLOAT_EQ(s.range->renderer->tint.a, 0.5f) << "lit";
}

TEST_F(Catching, ACaughtFishRespawnsAfterItsTimeInStepsAndRisesIntoPlace) {
    FishingScene::Unlock("Cod");
    FishingScene s;
    auto* fish = s.Fish("Cod", 0.5f);
    s.Step();
    ASSERT_EQ(fish->startPos, Vec3(0, 0.5f, 0));

    Enter(s, fish->gameObject());
    ASSERT_TRUE(fish->catched);
    EXPECT_FALSE(fish->model->activeSelf());
    EXPECT_FALSE(fish->collider->enabled());
    EXPECT_EQ(fish->model->transform().localPosition(), Vec3(0, -5, 0));
    EXPECT_FLOAT_EQ(fish->currentTime, 0.5f);
    // Taken out of the range, or the respawn would lead straight to another catch and hide the
    // state checked below.
    fish->transform().SetPosition(fishingtest::kOutside);

    // Counted down one fixed step at a time, tested before subtracting.
    float left = 0.5f;
    int steps = 0;
    // Repeating the float subtraction reproduces its rounding, where dividing 0.5 by the step
    // could be one off. After these steps the timer has run out but the fish is still caught; the
    // next step sees that and respawns it.
    while (left > 0) {
        left -= fishingtest::kDt;
        ++steps;
    }
    s.Step(steps);
    EXPECT_TRUE(fish->catched);
    s.Step();
    EXPECT_FALSE(fish->catched);
    EXPECT_TRUE(fish->model->activeSelf());
    EXPECT_TRUE(fish->collider->enabled());
    EXPECT_FALSE(fish->inPlace);
    // The model starts its rise from the -5 set at the catch, so after one step it is still near
    // the bottom.
    EXPECT_LT(fish->model->transform().localPosition().y, -4.0f);

    // Catchable at once while still rising.
    Enter(s, fish->gameObject());
    EXPECT_TRUE(fish->catched);
    EXPECT_EQ(FishingScene::Stored("Cod"), 2);
    fish->transform().SetPosition(fishingtest::kOutside);

    s.StepSeconds(0.6f);
    ASSERT_FALSE(fish->catched);
    float lastY = fish->model->transform().localPosition().y;
    s.StepSeconds(1.0f);
    EXPECT_GT(fish->model->transform().localPosition().y, lastY) << "rising";
    s.StepSeconds(4.0f);
    EXPECT_TRUE(fish->inPlace);
    const Vec3 rest = fish->model->transform().localPosition();
    // The rise ends once the model is within 0.1 of its place, without snapping to it, which is
    // why the exact resting point is compared afterwards.
    EXPECT_LE(Vec3::Distance(rest, fish->startPos), 0.1f);
    s.Step(10);
    EXPECT_EQ(fish->model->transform().localPosition(), rest) << "the last offset stays";
}

TEST_F(Catching, TheVisualAppearsAtTheBoatFollowsItAndLivesExactlyOneSecond) {
    FishingScene::Unlock("Cod");
    FishingScene s;
    auto* fish = s.Fish("Cod", 5);
    // Off the fish but with it still in range, so the visual has a direction to face: from (-1, 0,
    // -1) to the origin is (1, 0, 1).
    s.ship->transform().SetPosition({-1, 0, -1});
    s.ship->dockPosition = {-1, 0, -1};
    s.Step(2);

    Enter(s, fish->gameObject());
    ASSERT_TRUE(fish->catched);
    eng::GameObject* shown = fish->activeVisual.get();
    ASSERT_NE(shown, nullptr);
    auto& pool = s.t.world().GetSystem<eng::ObjectPool>();
    EXPECT_TRUE(pool.Owns(shown));
    EXPECT_TRUE(shown->activeInHierarchy());
    EXPECT_EQ(shown->transform().parent(), nullptr);
    ExpectNear(shown->transform().position(), {-1, 0, -1});
    ExpectNear(shown->transform().forward(), Vec3(1, 0, 1).normalized());
    EXPECT_EQ(shown->transform().localScale(), Vec3(0.3f, 0.3f, 0.3f));

    s.ship->transform().SetPosition({-2, 0, 3});
    s.ship->dockPosition = {-2, 0, 3};
    s.Step();
    ExpectNear(shown->transform().position(), {-2, 0, 3});

    // One step has passed since the catch, so this stops one step short of the full second and the
    // next step reaches it.
    s.StepSeconds(1.0f - 2 * fishingtest::kDt);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(pool.IdleCount(*s.visualTemplate), 0);
    s.Step();
    EXPECT_FALSE(shown->activeSelf()) << "back in the pool one second after the catch";
    EXPECT_EQ(pool.IdleCount(*s.visualTemplate), 1);
    EXPECT_FALSE(fish->activeVisual);
    EXPECT_TRUE(fish->catched) << "independent of the respawn";
}

TEST_F(Catching, ARecatchWithinASecondKeepsBothVisualsApart) {
    FishingScene::Unlock("Cod");
    FishingScene s;
    // Respawns in 0.3 s and stays in the range, so it is caught again while
    // its first visual is out; the inventory takes two.
    auto* fish = s.Fish("Cod", 0.3f);
    s.Step();
    // Set after the first step, because start-up computes the totals. The limit of two also stops
    // a third catch while the fish keeps respawning in the range.
    s.game->totalSpecs.inventory = 2;
    Enter(s, fish->gameObject());
    ASSERT_TRUE(fish->catched);
    const float firstCatch = s.t.time();
    eng::GameObject* first = fish->activeVisual.get();
    ASSERT_NE(first, nullptr);

    while (fish->activeVisual.get() == first && s.t.time() < firstCatch + 0.9f) s.Step();
    // The 0.9 s bound ends the wait if no second catch comes; the visual is then still the first
    // one and the assertion below fails.
    const float secondCatch = s.t.time();
    eng::GameObject* second = fish->activeVisual.get();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_EQ(FishingScene::Stored("Cod"), 2);

    auto& pool = s.t.world().GetSystem<eng::ObjectPool>();
    // The wait is whatever remains of the first visual's second, since the loop above used up part
    // of it.
    s.StepSeconds(firstCatch + 1.0f - s.t.time());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf()) << "the first catch's second returns only its own visual";
    // Returning the first visual must not clear the fish's handle, which by now refers to the
    // second.
    EXPECT_EQ(fish->activeVisual.get(), second);
    EXPECT_EQ(pool.IdleCount(*s.visualTemplate), 1);

    s.StepSeconds(secondCatch + 1.0f - s.t.time());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_FALSE(fish->activeVisual);
    EXPECT_EQ(pool.IdleCount(*s.visualTemplate), 2);
    // Long enough for a repeated return to show up as a higher idle count, and for the respawned
    // fish to be refused by the full inventory.
    s.StepSeconds(2.0f);
    EXPECT_EQ(pool.IdleCount(*s.visualTemplate), 2) << "each visual returned once";
    EXPECT_EQ(FishingScene::Stored("Cod"), 2);
}
