// The older fish of the main scene, caught over time by a boat that stops
// over their fishing ground: the `fishing` executable runs headless without
// drawing on a seeded save with content/scripts/older.txt, and the save it
// leaves tells what was caught. The older tuna need 3 units of catch work at the first
// boat's fishing speed of 1, so about 3 s each; the first boat catches one
// at a time, and one bought fishing-count level makes that two.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

#include <future>
#include <string>

#include "fishing/BoidController.h"
#include "fishing/FishCathProgress.h"
#include "fishing/FishController.h"
#include "fishing/FishingRange.h"
#include "movement/ShipController.h"
#include "core/Definations.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "presentation/RandomMotion.h"
#include "presentation/SimpleAnimationSequence.h"

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

ProcessRun Trip(const SaveFile& save) {
    return testsupport::RunFishing("--headless --no-draw --dt 0.02 --seed 1 --scene Main --frames 1000 --input-script " +
                                   std::string(FISHING_CONTENT_DIR) + "/scripts/older.txt --store " + save.path());
}

}  // namespace

// The same 20 s trip twice, with tuna unlocked: in about 12 s over the
// ground one catch at a time lands a few fish, and two at a time twice as
// many (the hold of 10 is not reached).
TEST(OlderFishTest, StoppingOverTheGroundCatchesTunaAndACountLevelCatchesTwoAtOnce) {
    SaveFile one("older-one"), two("older-two");
    for (const SaveFile* save : {&one, &two}) save->SetInt("TunaFishSatate", 1);
    two.SetInt("fishingCountSpec", 1);
    auto first = std::async(std::launch::async, Trip, std::cref(one));
    auto second = std::async(std::launch::async, Trip, std::cref(two));
    for (auto* run : {&first, &second}) {
        ProcessRun r = run->get();
        ASSERT_EQ(r.code, 0) << r.output;
    }
    for (const SaveFile* save : {&one, &two}) {
        ASSERT_EQ(save->Int("PlayerMode"), 1) << "never boarded";
        const auto boat = save->Vector("ShipPos");
        ASSERT_TRUE(boat);
        EXPECT_NEAR((*boat)[2], 36.3, 1.0) << "not stopped over the fishing ground";
    }
    const int alone = one.Int("TunaInventoryItem").value_or(0);
    const int paired = two.Int("TunaInventoryItem").value_or(0);
    EXPECT_GE(alone, 3);
    EXPECT_LE(alone, 4) << "one catch of about 3 s at a time";
    EXPECT_GE(paired, 2 * alone - 1) << "two catches run side by side";
    EXPECT_LT(paired, 10);
}

// What the trip relies on, as the scene file sets it up: the older range
// rides with the boat and keeps its contacts to itself (its own kinematic
// body, so the boat never hears of the docks' arrival volume early), the
// spawner's template is an older fish of a catalogue type, and the
// decorations' entries all have their objects.
TEST(OlderFishTest, TheMainSceneHasTheOlderRangeOnTheBoatAndItsFishAndWidgets) {
    eng::ScopedLogCapture log;
    eng::SettingsStore::UseInMemory();
    eng::World world;
    eng::SceneManager::LoadSceneNow(world, "Main");

    auto ranges = world.FindObjectsOfType<game::FishingRange>();
    ASSERT_EQ(ranges.size(), 1u);
    const game::FishingRange* range = ranges[0];
    EXPECT_TRUE(range->CompareTag("FishingRange"));
    const auto* boat = world.FindObjectsOfType<game::ShipController>().at(0);
    ASSERT_NE(range->transform().parent(), nullptr);
    EXPECT_EQ(&range->transform().parent()->gameObject(), &boat->gameObject());
    const auto* volume = range->GetComponent<eng::Collider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    const auto* body = range->GetComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);

    auto spawners = world.FindObjectsOfType<game::BoidController>();
    ASSERT_FALSE(spawners.empty());
    const auto* defs = world.FindObjectsOfType<game::Definations>().at(0);
    for (const game::BoidController* spawner : spawners) {
        const eng::GameObject* fish = spawner->fish.fishTemplate.get();
        ASSERT_NE(fish, nullptr) << spawner->gameObject().name;
        EXPECT_TRUE(fish->CompareTag("Fish"));
        EXPECT_NE(fish->GetComponent<game::FishController>(), nullptr);
        bool inCatalogue = false;
        for (const auto& type : defs->fishes) inCatalogue = inCatalogue || type.name == spawner->fish.name;
        EXPECT_TRUE(inCatalogue) << spawner->fish.name << " could never be unlocked";
        EXPECT_GE(spawner->maxFishCount, 2);
    }
    ASSERT_TRUE(defs->fishCatchingProgress);
    EXPECT_NE(defs->fishCatchingProgress->GetComponent<game::FishCathProgress>(), nullptr);
    EXPECT_TRUE(defs->overlaysContainer);

    EXPECT_FALSE(world.FindObjectsOfType<game::RandomMotion>().empty());
    auto sequences = world.FindObjectsOfType<game::SimpleAnimationSequence>();
    ASSERT_FALSE(sequences.empty());
    for (const auto* s : sequences) {
        for (const auto& e : s->moveAnimations) EXPECT_TRUE(e.objToAnimate) << s->gameObject().name;
        for (const auto& e : s->scaleAnimations) EXPECT_TRUE(e.objToAnimate) << s->gameObject().name;
        for (const auto& e : s->rotateAnimations) EXPECT_TRUE(e.objToAnimate) << s->gameObject().name;
        for (const auto& e : s->rotateAnimations) EXPECT_FALSE(e.curve.empty()) << s->gameObject().name;
        for (const auto& e : s->scaleAnimations) EXPECT_FALSE(e.curve.empty()) << s->gameObject().name;
    }
}
