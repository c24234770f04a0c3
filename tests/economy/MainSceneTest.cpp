// The tutorial and the coin burst as the main scene places them, loaded and
// run in-process (no drawing), from an empty save.
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "economy/CoinsAnimation.h"
#include "economy/IslandController.h"
#include "economy/ShopController.h"
#include "economy/TutorialController.h"
#include "platform/camera/Camera.h"
#include "platform/host/ProcessState.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneManager.h"

using eng::Vec3;

namespace {

class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        eng::ProcessState::StartGame({.seed = 1});
        eng::SceneManager::LoadSceneNow(t.world(), "Main");
    }
    template <class T>
    T* Only() {
        auto all = t.world().FindObjectsOfType<T>();
        return all.size() == 1 ? all[0] : nullptr;
    }

    eng::ScopedLogCapture quiet;  // no GL context here: the schools compute on the CPU
    testsupport::TestWorld t;
};

}  // namespace

// The arrow and its pivot are objects of their own, apart from the
// controller that hides and shows them, and from the bodies it follows. Its
// seven steps run from the pier out to the sardines and back, then to the
// home shop and on to the first island's price pad.
TEST_F(MainScene, TheTutorialPointsFromTheStartToThePier) {
    auto* tutorial = Only<game::TutorialController>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->steps.size(), 7u);
    eng::GameObject* arrow = tutorial->arrow.get();
    eng::GameObject* pivot = tutorial->arrowPivot.get();
    ASSERT_TRUE(arrow && pivot);
    EXPECT_EQ(pivot->transform().parent(), &arrow->transform());
    EXPECT_EQ(arrow->transform().parent(), nullptr) << "the arrow is moved in world space";
    EXPECT_NE(&tutorial->gameObject(), arrow);
    for (const game::TutorialData& step : tutorial->steps) {
        ASSERT_TRUE(step.stepObj);
        EXPECT_NE(step.stepObj.get(), arrow);
    }

    t.Step(0.02f, 5);
    EXPECT_EQ(tutorial->currentStep, 0);
    EXPECT_TRUE(arrow->activeSelf());
    for (const game::TutorialData& step : tutorial->steps) EXPECT_FALSE(step.stepObj->activeSelf());
    // From the character's start in the middle of the island, the pier is north.
    EXPECT_GT(arrow->transform().forward().z, 0.99f);
}

// Played once, the home shop's burst's coins rise over the home island and
// end their flight on the coin counter as the main camera sees it.
TEST_F(MainScene, TheCoinBurstFliesToTheCoinCounter) {
    game::CoinsAnimation* burst = nullptr;
    for (game::ShopController* shop : t.world().FindObjectsOfType<game::ShopController>())
        if (!shop->islandController) burst = shop->coinAnimation.get();
    ASSERT_NE(burst, nullptr) << "the home shop has its burst";
    ASSERT_TRUE(burst->coinTemplate && burst->animationPosition);
    ASSERT_NE(burst->coinTemplate->GetComponent<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(burst->gameObject().components().size(), 1u) << "its tilt turns nothing else";
    EXPECT_EQ(burst->animationPosition->gameObject().name, "Coin Icon");
    ASSERT_GT(burst->count, 0);

    t.StepSeconds(1.5f);  // the camera has settled on the character
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vec3 from = camera->WorldToScreenPoint(burst->transform().position());
    EXPECT_GT(from.z, 0);
    EXPECT_TRUE(from.x > 0 && from.x < camera->pixelWidth() && from.y > 0 && from.y < camera->pixelHeight())
        << "the burst point is on the screen: " << from.x << ", " << from.y;

    const std::string& coinName = burst->coinTemplate->name;
    auto coinsOut = [&] {
        std::vector<eng::GameObject*> out;
        for (eng::Rigidbody* body : t.world().FindObjectsOfType<eng::Rigidbody>())
            if (body->gameObject().name == coinName) out.push_back(&body->gameObject());
        return out;
    };
    burst->Play();
    const float played = t.time();
    while (coinsOut().empty() && t.time() < played + 1) t.Step(0.02f);
    ASSERT_EQ(coinsOut().size(), 1u);
    eng::GameObject* first = coinsOut()[0];
    const float left = t.time();

    t.StepSeconds(burst->time * 0.5f);
    EXPECT_GT(first->transform().position().y, burst->transform().position().y) << "thrown upward";

    while (t.time() < left + burst->time + 0.98f) t.Step(0.02f);
    ASSERT_TRUE(first->activeInHierarchy());
    const Vec3 seen = camera->WorldToScreenPoint(first->transform().position());
    const eng::Vec2 counter = burst->animationPosition->screenPosition();
    EXPECT_NEAR(seen.x, counter.x, 4);
    EXPECT_NEAR(seen.y, counter.y, 4);

    t.StepSeconds(burst->delay * static_cast<float>(burst->count) + burst->time + 1.1f);
    EXPECT_TRUE(coinsOut().empty()) << "every coin is back in the pool";
}
