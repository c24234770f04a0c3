// What the player sees of a sale and of an unlock in "Main", loaded and run
// in-process (no drawing) from a seeded save: the sale's coins reach the
// counter as it starts counting, and an island that unlocks off the screen
// is brought into view while its objects grow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "economy/CoinsAnimation.h"
#include "economy/IslandController.h"
#include "economy/ShopController.h"
#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Text.h"

using eng::Vec3;

namespace {

// The character ashore at a place, with the first tutorial steps behind it.
void SeedAshore(Vec3 at) {
    eng::SettingsStore::UseInMemory();
    eng::Random::InitState(1);
    eng::SettingsStore::SetInt("PlayerMode", 0);
    eng::SettingsStore::SetInt("CharacterHasValues", 1);
    eng::SettingsStore::SetVector3("ChracterPos", at);
    eng::SettingsStore::SetVector3("ChracterRot", {0, 0, 0});
    for (int step = 0; step < 5; ++step) eng::SettingsStore::SetInt("TutorialStep" + std::to_string(step), 1);
}

bool OnScreen(const eng::Camera& camera, Vec3 p) {
    const Vec3 s = camera.WorldToScreenPoint(p);
    return s.z > 0 && s.x > 0 && s.x < camera.pixelWidth() && s.y > 0 && s.y < camera.pixelHeight();
}

class Feedback : public ::testing::Test {
protected:
    eng::GameObject* Find(const std::string& id) {
        for (const auto& o : t.world().objects())
            if (o->sceneId == id) return o.get();
        return nullptr;
    }
    eng::ScopedLogCapture quiet;  // no GL context here: the schools compute on the CPU
    testsupport::TestWorld t;
};

// Eight sardines sold at the home shop: the counter shows the old balance
// for its delay, then counts up; the first coins of the burst are on the
// counter before it moves, and the last before it is done.
TEST_F(Feedback, ASalesCoinsReachTheCounterAsItCountsUp) {
    SeedAshore({-5.8f, 1, 5});  // beside the home shop
    eng::SettingsStore::SetInt("SardineInventoryItem", 8);
    eng::SceneManager::LoadSceneNow(t.world(), "Main");
    game::CoinsAnimation* burst = nullptr;
    for (game::ShopController* shop : t.world().FindObjectsOfType<game::ShopController>())
        if (!shop->islandController) burst = shop->coinAnimation.get();
    ASSERT_NE(burst, nullptr);
    eng::GameObject* counter = Find("CoinText");
    ASSERT_NE(counter, nullptr);
    auto* label = counter->GetComponent<eng::Text>();
    ASSERT_NE(label, nullptr);
    const std::string coinName = burst->coinTemplate->name;
    auto coinsOut = [&] {
        int n = 0;
        for (eng::Rigidbody* body : t.world().FindObjectsOfType<eng::Rigidbody>())
            n += body->gameObject().name == coinName;
        return n;
    };

    t.Script("0.3 stick 0 1\n0.8 stick 0 0\n");  // one step into the selling volume
    float sold = -1, firstLanded = -1, allLanded = -1, rising = -1, risen = -1;
    int launched = 0;
    while (t.time() < 8 && risen < 0) {
        const int before = coinsOut();
        t.Step(0.02f);
        const int now = coinsOut();
        if (sold < 0 && eng::SettingsStore::GetInt("TotalCoins", 0) == 40) sold = t.time();
        if (now > before) launched += now - before;
        if (sold >= 0 && launched > 0 && now < before && firstLanded < 0) firstLanded = t.time();
        if (launched == burst->count && now == 0 && allLanded < 0) allLanded = t.time();
        if (rising < 0 && label->text != "0") rising = t.time();
        if (risen < 0 && label->text == "40") risen = t.time();
    }
    ASSERT_GE(sold, 0) << "the sale happened";
    ASSERT_GE(rising, 0) << "the counter rose";
    ASSERT_GE(risen, 0) << "the counter reached the new balance";
    ASSERT_GE(firstLanded, 0);
    ASSERT_GE(allLanded, 0);
    // The counter keeps to its timing: 1.5 s of waiting, then 2 s counting.
    EXPECT_NEAR(rising - sold, 1.5f, 0.1f);
    EXPECT_NEAR(risen - sold, 3.5f, 0.1f);
    EXPECT_LE(firstLanded, rising) << "the first coin lands before the counter moves";
    EXPECT_LT(allLanded, risen) << "every coin is in before the counter is done";
}

// Tuna Island's pad is on the home island, twenty-odd units from the island:
// while its three objects grow (0.6 s each) the view is over the island, the
// objects on the screen; a moment later it is back on the character.
TEST_F(Feedback, AnUnlockedIslandIsInViewWhileItsObjectsGrow) {
    SeedAshore({6, 1, 7});  // on Tuna Island's pad
    eng::SettingsStore::SetInt("TotalCoins", 1000);
    eng::SceneManager::LoadSceneNow(t.world(), "Main");
    game::IslandController* tuna = nullptr;
    for (game::IslandController* island : t.world().FindObjectsOfType<game::IslandController>())
        if (!island->previousIsland) tuna = island;
    ASSERT_NE(tuna, nullptr);
    ASSERT_TRUE(tuna->revealCamera) << "the island has a view of its own";
    ASSERT_EQ(tuna->animate.size(), 3u);
    eng::GameObject* character = Find("Character");
    ASSERT_NE(character, nullptr);

    while (!tuna->unlocked && t.time() < 10) t.Step(0.02f);
    ASSERT_TRUE(tuna->unlocked) << "the pad was paid";
    const float unlocked = t.time();
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(OnScreen(*camera, tuna->transform().position())) << "the island is off the pad's screen";

    // Every object is seen on the screen while it grows.
    std::vector<bool> seenGrowing(tuna->animate.size(), false);
    while (t.time() < unlocked + 0.6f * 3 + 0.1f) {
        t.Step(0.02f);
        for (size_t i = 0; i < tuna->animate.size(); ++i) {
            eng::GameObject* o = tuna->animate[i].obj.get();
            ASSERT_NE(o, nullptr);
            const float s = o->transform().localScale().y, full = tuna->animate[i].scale.y;
            if (s > 0.05f * full && s < 0.95f * full && OnScreen(*camera, o->transform().position()))
                seenGrowing[i] = true;
        }
    }
    for (size_t i = 0; i < seenGrowing.size(); ++i)
        EXPECT_TRUE(seenGrowing[i]) << tuna->animate[i].obj->name << " grew out of view";

    // Then the view goes back to the player.
    t.StepSeconds(2.5f);
    EXPECT_FALSE(tuna->revealCamera->activeSelf());
    const Vec3 seen = camera->WorldToScreenPoint(character->transform().position());
    EXPECT_NEAR(seen.x, camera->pixelWidth() * 0.5f, camera->pixelWidth() * 0.1f);
    EXPECT_NEAR(seen.y, camera->pixelHeight() * 0.5f, camera->pixelHeight() * 0.1f);
}

}  // namespace
