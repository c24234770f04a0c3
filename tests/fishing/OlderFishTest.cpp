// The older fish, caught over time inside the older range, on the fishing
// scene built in code. The older range is a 12 x 3 x 12 box at the boat's
// place (a 0.2 x 0.05 x 0.2 box at the range figure's scale of 60), made
// before anything else so that it comes before the game controller in
// creation order. Its fish wait 100 s per hop unless a test says otherwise,
// so they stay where they were spawned.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FishingScene.h"
#include "fishing/BoidController.h"
#include "fishing/FishCathProgress.h"
#include "fishing/FishController.h"
#include "fishing/FishingRange.h"
#include "fishing/Utils.h"
#include "platform/camera/Camera.h"
#include "platform/host/ProcessState.h"
#include "platform/log/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/pool/ObjectPool.h"
#include "platform/tween/Tweens.h"

using eng::SettingsStore;
using eng::Vec3;
using fishingtest::FishingScene;

namespace {

struct OlderScene {
    game::FishingRange* range = nullptr;  // set while `s` is being built
    FishingScene s;
    eng::GameObject* fishTemplate = nullptr;
    game::FishController* fishSettings = nullptr;  // the template's, for tuning
    eng::GameObject* widgetTemplate = nullptr;
    eng::GameObject* overlays = nullptr;

    OlderScene() : s([this](testsupport::TestWorld& t) { MakeRange(t); }) {
        s.ship->specs.fishingSpeed = 1;
        s.ship->specs.fishingCount = 1;

        fishTemplate = s.t.Create("older fish", s.templates);
        fishTemplate->tag = "Fish";
        auto* volume = s.t.Add<eng::SphereCollider>(fishTemplate);
        volume->isTrigger = true;
        volume->radius = 0.25f;
        fishSettings = s.t.Add<game::FishController>(fishTemplate);
        fishSettings->catchRate = 100;
        fishSettings->minMoveSpeed = fishSettings->maxMoveSpeed = 100;
        fishSettings->maxDistance = 0.5f;

        widgetTemplate = s.t.Create("progress widget", s.templates);
        s.t.Add<eng::RectTransform>(widgetTemplate);
        auto* widget = s.t.Add<game::FishCathProgress>(widgetTemplate);
        widget->suffix = "%";
        auto* text = s.t.Create("text", widgetTemplate);
        s.t.Add<eng::RectTransform>(text);
        widget->progressText = s.t.Add<eng::Text>(text);
        auto* bar = s.t.Create("bar", widgetTemplate);
        s.t.Add<eng::RectTransform>(bar);
        widget->progressBar = s.t.Add<eng::Image>(bar);
        widget->progressBar->type = eng::ImageType::Filled;

        overlays = s.t.Create("overlays");
        s.t.Add<eng::RectTransform>(overlays);
        s.defs->fishCatchingProgress = widgetTemplate;
        s.defs->overlaysContainer = overlays;
    }

    void MakeRange(testsupport::TestWorld& t) {
        auto* o = t.Create("older range");
        o->tag = "FishingRange";
        o->transform().SetPosition({0, 0.5f, 0});
        auto* box = t.Add<eng::BoxCollider>(o);
        box->isTrigger = true;
        box->size = {0.2f, 0.05f, 0.2f};
        auto* surface = t.Add<eng::MeshRenderer>(o);
        surface->shape = eng::MeshShape::disc;
        surface->tint = {1, 0.6f, 0.2f, 0.5f};
        surface->transparent = true;
        range = t.Add<game::FishingRange>(o);
    }

    game::BoidController* Spawner(const std::string& type, int count, Vec3 at = {}, float radius = 0.5f) {
        auto* o = s.t.Create(type + " spawner");
        o->transform().SetPosition(at);
        auto* spawner = s.t.Add<game::BoidController>(o);
        spawner->fish.name = type;
        spawner->fish.fishTemplate = fishTemplate;
        spawner->maxFishCount = count;
        spawner->radius = radius;
        return spawner;
    }

    eng::ObjectPool& pool() { return s.t.world().GetSystem<eng::ObjectPool>(); }
    // Widgets on screen: the overlay container's active children.
    int WidgetsShown() {
        int n = 0;
        for (auto* child : overlays->transform().children()) n += child->activeSelf() ? 1 : 0;
        return n;
    }
    void MoveBoat(Vec3 to) {
        s.ship->transform().SetPosition(to);
        s.ship->dockPosition = to;
    }
};

class OlderFish : public ::testing::Test {
protected:
    void SetUp() override { eng::ProcessState::StartGame({.seed = 7}); }
};

int Catching(const game::BoidController& spawner) {
    int n = 0;
    for (const auto& f : spawner.fishes) n += f->catching ? 1 : 0;
    return n;
}

}  // namespace

// The count figure is compared as a float: 1.5 lets a second catch start
// (1 < 1.5) but not a third.
TEST_F(OlderFish, AtMostTheFishingCountFigureOfCatchesRunAtOnce) {
    struct Case {
        float fishingCount;
        int running;
    };
    for (const Case c : {Case{1, 1}, Case{1.5f, 2}, Case{2, 2}, Case{3, 3}}) {
        SCOPED_TRACE(c.fishingCount);
        SettingsStore::UseInMemory();
        FishingScene::Unlock("Cod");
        OlderScene o;
        o.s.ship->specs.fishingCount = c.fishingCount;
        auto* spawner = o.Spawner("Cod", 3);
        o.s.StepSeconds(1);

        ASSERT_EQ(spawner->fishes.size(), 3u);
        EXPECT_EQ(o.range->fishes.size(), 3u) << "all three are inside";
        EXPECT_EQ(Catching(*spawner), c.running);
        EXPECT_EQ(o.range->catcingFishes.size(), static_cast<size_t>(c.running));
        EXPECT_EQ(o.WidgetsShown(), c.running) << "one widget per catch";
        EXPECT_EQ(o.range->renderer->tint, o.range->defaultColor) << "lit while older fish are inside";
    }
}

// catchRate 3 at fishingSpeed 1.5: about 2 s, the widget over the fish
// showing the truncated percentage of work left. Completing adds the fish
// to the inventory, returns fish and widget to the pool and tops the
// spawner up (with the very object just returned).
TEST_F(OlderFish, ACatchRunsDownOverTimeAndItsCompletionRefillsTheSpawner) {
    FishingScene::Unlock("Cod");
    OlderScene o;
    auto* cameraObject = o.s.t.Create("camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 10, -10});
    cameraObject->transform().SetEulerAngles({45, 0, 0});
    auto* camera = o.s.t.Add<eng::Camera>(cameraObject);
    o.s.ship->specs.fishingSpeed = 1.5f;
    o.fishSettings->catchRate = 3;
    auto* spawner = o.Spawner("Cod", 1);

    game::FishController* fish = nullptr;
    while (o.s.t.time() < 1 && !(fish && fish->catching)) {
        o.s.Step();
        fish = spawner->fishes.empty() ? nullptr : spawner->fishes[0].get();
    }
    ASSERT_TRUE(fish && fish->catching);
    EXPECT_FLOAT_EQ(fish->fishingSpeed, 1.5f);
    const float started = o.s.t.time();
    int lastShown = 100;
    while (FishingScene::Stored("Cod") == 0 && o.s.t.time() < started + 3) {
        const game::FishCathProgress* widget = fish->progress.get();
        ASSERT_NE(widget, nullptr);
        const int percent = static_cast<int>(fish->Progress() * 100.0f);
        ASSERT_EQ(widget->progressText->text, std::to_string(percent) + "%");
        EXPECT_FLOAT_EQ(widget->progressBar->fillAmount, fish->Progress());
        EXPECT_LE(percent, lastShown) << "counts down";
        lastShown = percent;
        const Vec3 screen = camera->WorldToScreenPoint(fish->transform().position());
        const eng::Vec2 at = widget->GetComponent<eng::RectTransform>()->screenPosition();
        EXPECT_NEAR(at.x, screen.x, 0.01f);
        EXPECT_NEAR(at.y, screen.y, 0.01f);
        o.s.Step();
    }
    EXPECT_NEAR(o.s.t.time() - started, 2.0f, 0.05f);
    EXPECT_EQ(lastShown, 0);
    EXPECT_EQ(FishingScene::Stored("Cod"), 1);

    // The frame of completion is over; the next physics step has not run.
    ASSERT_EQ(spawner->fishes.size(), 1u) << "topped up at once";
    EXPECT_EQ(spawner->fishes[0].get(), fish) << "the pool handed the same fish out again";
    EXPECT_FALSE(fish->catching);
    EXPECT_FALSE(fish->catched);
    EXPECT_EQ(fish->progress.get(), nullptr);
    EXPECT_TRUE(o.range->catcingFishes.empty());
    EXPECT_TRUE(o.range->fishes.empty());
    EXPECT_EQ(o.pool().IdleCount(*o.widgetTemplate), 1) << "the widget went back";
    EXPECT_EQ(o.WidgetsShown(), 0);

    // Still inside the range: the same fish is caught again from the top.
    o.s.StepSeconds(0.1f);
    EXPECT_TRUE(fish->catching);
    EXPECT_GT(fish->Progress(), 0.9f);
    EXPECT_EQ(o.pool().IdleCount(*o.widgetTemplate), 0) << "the widget came out of the pool again";
}

// The boat sails away at 40 % and comes back: the work done is lost.
TEST_F(OlderFish, LeavingTheRangeDropsTheCatchAndAReturnStartsFromTheTop) {
    FishingScene::Unlock("Cod");
    OlderScene o;
    o.fishSettings->catchRate = 10;
    auto* spawner = o.Spawner("Cod", 1);
    o.s.StepSeconds(0.1f);
    game::FishController* fish = spawner->fishes[0].get();
    ASSERT_TRUE(fish->catching);
    while (fish->Progress() > 0.4f) o.s.Step();
    ASSERT_TRUE(fish->catching);

    o.MoveBoat(fishingtest::kOutside);
    o.s.StepSeconds(0.3f);
    EXPECT_FALSE(fish->catching);
    EXPECT_EQ(fish->progress.get(), nullptr);
    EXPECT_TRUE(o.range->catcingFishes.empty());
    EXPECT_TRUE(o.range->fishes.empty());
    EXPECT_EQ(o.WidgetsShown(), 0);
    EXPECT_FLOAT_EQ(o.range->renderer->tint.a, 0) << "dark once no older fish is inside";
    EXPECT_EQ(FishingScene::Stored("Cod"), 0);

    o.MoveBoat({0, 0, 0});
    o.s.StepSeconds(0.1f);
    ASSERT_TRUE(fish->catching);
    EXPECT_GT(fish->Progress(), 0.98f) << "started again from the full catch rate";
}

// Neither starts a catch or shows a widget; the range says why, and takes
// the message away when the last older fish has left.
TEST_F(OlderFish, ALockedTypeOrAFullHoldStartsNoCatch) {
    struct Case {
        const char* what;
        bool unlocked;
        int carried;
        bool cantSell;
        bool noSpace;
    };
    for (const Case c : {Case{"locked", false, 0, true, false}, Case{"full hold", true, 10, false, true}}) {
        SCOPED_TRACE(c.what);
        SettingsStore::UseInMemory();
        if (c.unlocked) FishingScene::Unlock("Cod");
        SettingsStore::SetInt("CodInventoryItem", c.carried);
        OlderScene o;
        auto* spawner = o.Spawner("Cod", 1);
        o.s.StepSeconds(1);
        const game::FishController* fish = spawner->fishes[0].get();
        EXPECT_FALSE(fish->catching);
        EXPECT_EQ(fish->progress.get(), nullptr);
        EXPECT_TRUE(o.range->catcingFishes.empty());
        EXPECT_EQ(o.overlays->transform().children().size(), 0u) << "no widget was ever taken";
        EXPECT_EQ(o.range->fishes.size(), 1u);
        EXPECT_EQ(o.s.ui->cantSellText->visible, c.cantSell);
        EXPECT_EQ(o.s.ui->noSpaceText->visible, c.noSpace);

        // Once no older fish is left inside, the messages go.
        o.MoveBoat(fishingtest::kOutside);
        o.s.StepSeconds(0.5f);
        EXPECT_FALSE(o.s.ui->cantSellText->visible);
        EXPECT_FALSE(o.s.ui->noSpaceText->visible);
        o.MoveBoat({0, 0, 0});
        o.s.StepSeconds(0.5f);
        EXPECT_EQ(o.s.ui->cantSellText->visible, c.cantSell);
        EXPECT_EQ(o.s.ui->noSpaceText->visible, c.noSpace);
        EXPECT_FALSE(fish->catching);
    }
}

// School fish are tagged "Fish" too but carry the newer fish component. One
// lies inside the older range (outside the current one, which is 4 wide):
// the older range leaves it alone, while an older fish of the same locked
// type at the same place is listed and brings up the message.
TEST_F(OlderFish, SchoolFishInsideTheOlderRangeAreIgnored) {
    OlderScene o;
    o.s.Fish("Cod", 5, {4, 0.5f, 0});
    o.s.StepSeconds(0.5f);
    EXPECT_TRUE(o.range->fishes.empty());
    EXPECT_FALSE(o.s.ui->cantSellText->visible);
    EXPECT_FLOAT_EQ(o.range->renderer->tint.a, 0);

    o.Spawner("Cod", 1, {4, 0.5f, 0}, 0);
    o.s.StepSeconds(0.5f);
    EXPECT_EQ(o.range->fishes.size(), 1u);
    EXPECT_TRUE(o.s.ui->cantSellText->visible);
}

// The hop is a plain value tween bound to the fish component, not to its
// object: disabling the object (as the pool does) cancels tweens on the
// object only, and the fish keeps hopping while it waits.
TEST_F(OlderFish, DisablingAFishKillsOnlyTheTweensOnItsObject) {
    OlderScene o;
    o.fishSettings->minMoveSpeed = 0.3f;
    o.fishSettings->maxMoveSpeed = 0.6f;
    o.fishSettings->maxDistance = 4;
    auto* spawner = o.Spawner("Cod", 1, {-30, 0, 0}, 2);
    o.s.StepSeconds(0.2f);
    game::FishController* fish = spawner->fishes[0].get();
    auto* other = o.s.t.Create("other");

    eng::Tween own = eng::Tweens::ScaleLocal(fish->transform(), {2, 2, 2}, 10);
    eng::Tween elsewhere = eng::Tweens::ScaleLocal(other->transform(), {2, 2, 2}, 10);
    fish->gameObject().SetActive(false);
    EXPECT_FALSE(own.IsAlive());
    EXPECT_TRUE(elsewhere.IsAlive());

    int moved = 0;
    Vec3 last = fish->transform().position();
    for (int i = 0; i < 100; ++i) {
        o.s.Step();
        const Vec3 now = fish->transform().position();
        moved += now == last ? 0 : 1;
        last = now;
        ASSERT_LE(Vec3::Distance(now, {-30, 0, 0}), 2.0f + 1.5f) << "hops stay near the disc";
    }
    EXPECT_EQ(moved, 100) << "the hop chain runs on while the object is inactive";
}

// With no work to do the catch completes in the frame it starts, and the
// widget never shows a number that is not one.
TEST_F(OlderFish, NoCatchWorkMeansCaughtAtOnce) {
    for (const float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(rate);
        SettingsStore::UseInMemory();
        FishingScene::Unlock("Cod");
        OlderScene o;
        o.fishSettings->catchRate = rate;
        auto* spawner = o.Spawner("Cod", 1);
        o.s.Step();
        EXPECT_EQ(FishingScene::Stored("Cod"), 1);
        EXPECT_EQ(o.WidgetsShown(), 0);
        EXPECT_EQ(spawner->fishes[0]->Progress(), 0.0f);
    }
}

TEST_F(OlderFish, TheOlderRangeTakesTheRangeFigureItselfAfterStartUp) {
    struct Case {
        int rangeLevel;
        float scale;
    };
    for (const Case c : {Case{0, 60}, Case{2, 80}}) {
        SettingsStore::UseInMemory();
        SettingsStore::SetInt("rangeSpec", c.rangeLevel);
        OlderScene o;
        o.s.defs->upgrades.range.increaseRate = 10;
        o.s.Step();
        EXPECT_EQ(o.range->transform().localScale(), Vec3(c.scale, c.scale, c.scale)) << c.rangeLevel;
        EXPECT_EQ(game::FishingRange::Instance.get(), o.range);
    }
}

TEST_F(OlderFish, ASpawnerWithoutAFishTemplateReportsItAndStaysIdle) {
    eng::ScopedLogCapture log;
    OlderScene o;
    auto* spawner = o.Spawner("Cod", 3);
    spawner->fish.fishTemplate.Reset();
    o.s.StepSeconds(0.5f);
    EXPECT_TRUE(spawner->fishes.empty());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Cod spawner"));
}

// minDistance above the disc's diameter: no point can ever be chosen.
TEST_F(OlderFish, UnreachableHopDistancesGiveOneWarningNamingTheSpawner) {
    eng::ScopedLogCapture log;
    OlderScene o;
    o.fishSettings->minMoveSpeed = o.fishSettings->maxMoveSpeed = 0.1f;
    o.fishSettings->minDistance = 5;
    o.fishSettings->maxDistance = 8;
    auto* spawner = o.Spawner("Cod", 2, {-30, 0, 0}, 1);
    o.s.StepSeconds(0.1f);
    const Vec3 before = spawner->fishes[0]->transform().position();
    o.s.StepSeconds(2);
    EXPECT_NE(spawner->fishes[0]->transform().position(), before) << "the fish go on hopping";
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u) << "about 40 hops, one warning";
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Cod spawner"));
    EXPECT_LE(Vec3::Distance(spawner->fishes[0]->transform().position(), {-30, 0, 0}), 1.0f + 1.5f);
}

TEST(OlderFishWidget, ShowsTheTruncatedPercentLeftAndComesOutFull) {
    testsupport::TestWorld t;
    auto* o = t.Create("widget");
    t.Add<eng::RectTransform>(o);
    auto* widget = t.Add<game::FishCathProgress>(o);
    widget->suffix = " %";
    widget->progressText = t.Add<eng::Text>(t.Create("text", o));
    widget->progressBar = t.Add<eng::Image>(t.Create("bar", o));
    struct Case {
        float progress;
        const char* text;
        float fill;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{1, "100 %", 1}, Case{0.995f, "99 %", 0.995f}, Case{0.4f, "40 %", 0.4f},
                         Case{0.009f, "0 %", 0.009f}, Case{0, "0 %", 0}, Case{-0.5f, "0 %", 0},
                         Case{1.5f, "100 %", 1}, Case{nan, "0 %", 0}}) {
        widget->SetValue(c.progress);
        EXPECT_EQ(widget->progressText->text, c.text) << c.progress;
        EXPECT_FLOAT_EQ(widget->progressBar->fillAmount, c.fill) << c.progress;
    }
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(widget->progressText->text, "100 %") << "reset on every enable";
    EXPECT_FLOAT_EQ(widget->progressBar->fillAmount, 1);
}

// Worked by hand: at t = 1/4 the weights are 27/64, 27/64, 9/64 and 1/64.
TEST(Bezier, EndsAndInnerPointsAsWorkedByHand) {
    using game::Utils;
    const Vec3 s{1, 2, 3}, e{-4, 0.5f, 7}, d{0.3f, -0.7f, 0.1f};
    EXPECT_EQ(Utils::GetBezierPosition(s, e, d, 0), s);
    EXPECT_EQ(Utils::GetBezierPosition(s, e, d, 1), e);
    EXPECT_EQ(Utils::GetBezierPosition({0, 0, 0}, {4, 0, 8}, {0, 2, 0}, 0.25f), Vec3(0.625f, 0.5625f, 1.25f));
    // With no direction the curve is the chord: its middle at t = 1/2.
    EXPECT_EQ(Utils::GetBezierPosition({0, 0, 0}, {4, -2, 8}, {}, 0.5f), Vec3(2, -1, 4));
    EXPECT_EQ(Utils::GetBezierPosition({0, 0, 0}, {4, -2, 8}, {}, 0.25f), Vec3(0.625f, -0.3125f, 1.25f));
}
