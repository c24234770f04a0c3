/*
 * Checks how stored flags become the locked or unlocked state of each fish type. Each test starts
 * from an empty in-memory store and builds a scene, whose first Step() starts the game. Flags are
 * therefore written before that step, or followed by an explicit UpdateStates().
 */
#include <gtest/gtest.h>

#include "FishingScene.h"

using eng::SettingsStore;
using fishingtest::FishingScene;

namespace {

class FishStatesTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::UseInMemory(); }
};

}  // namespace

TEST_F(FishStatesTest, OnlyAStoredOneUnlocks) {
    SettingsStore::SetInt("CodFishSatate", 1);
    // Tuna holds a nonzero int, so a plain truth test on the stored value would wrongly unlock it.
    SettingsStore::SetInt("TunaFishSatate", 2);
    SettingsStore::SetFloat("EelFishSatate", 1.0f);
    FishingScene s;
    s.Step();
    EXPECT_TRUE(s.states->GetFishState("Cod"));
    EXPECT_FALSE(s.states->GetFishState("Tuna"));
    EXPECT_FALSE(s.states->GetFishState("Eel")) << "a float is not the int 1";
    EXPECT_FALSE(s.states->GetFishState("cod")) << "names compare exactly";
    EXPECT_FALSE(s.states->GetFishState("Shark"));
}

TEST_F(FishStatesTest, TheEntryAppendedAtStartWinsOverTheScenes) {
    FishingScene s;
    // A designer entry marks Cod unlocked; nothing is stored, so the entry
    // appended at start (locked) decides.
    s.states->fishStates.push_back({"Cod", true});
    s.Step();
    // One designer entry plus three from the catalogue; index 1 is the appended Cod.
    ASSERT_EQ(s.states->fishStates.size(), 4u);
    EXPECT_EQ(s.states->fishStates[1].name, "Cod");
    EXPECT_FALSE(s.states->GetFishState("Cod"));
}

TEST_F(FishStatesTest, AnUnlockTakesAtOnceAndNeverReverts) {
    FishingScene s;
    s.Step();
    EXPECT_FALSE(s.states->GetFishState("Tuna"));

    // A shop opening: it stores the flag, then asks for an update.
    FishingScene::Unlock("Tuna");
    s.states->UpdateStates();
    EXPECT_TRUE(s.states->GetFishState("Tuna"));

    // Clearing the flag must not lock Tuna again, either on an explicit update or on a later
    // frame.
    SettingsStore::SetInt("TunaFishSatate", 0);
    s.states->UpdateStates();
    s.Step();
    EXPECT_TRUE(s.states->GetFishState("Tuna"));
    EXPECT_FALSE(s.states->GetFishState("Cod"));
}
