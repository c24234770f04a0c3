// The game's loop played through by input script on the main scene: the
// `fishing` executable runs headless without drawing, and the saves it
// leaves behind are read with SQLite by the keys' literal spellings.
//
// content/scripts/loop.txt starts from a fresh save holding only 200 coins:
// the first island costs 150 and one tutorial trip's sardines bring about
// 30, so without the seed the script would have to fish for several more
// trips before the pad could be paid. Runs of the same script stopped
// earlier show what the store held just before each sale. The save also
// carries 4 tuna, which only the tuna island's shop buys (the same seed and
// frame delta make every run the same game up to its last frame).
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

// The ids fixed for the islands in content/scenes/Main.json, and the gate's.
const std::string kTunaIsland = "c4cb2adccdac42d4a55d725add8e17b1";
const std::string kSwordfishIsland = "3b6a9f0225aa4246aec95972486679f3";
const std::string kLighthouseGate = "417305";

ProcessRun Play(const std::string& script, int frames, const SaveFile& save) {
    return testsupport::RunFishing("--headless --no-draw --scene Main --dt 0.02 --seed 1 --frames " + std::to_string(frames) +
                                   " --input-script " + std::string(FISHING_CONTENT_DIR) + "/scripts/" + script +
                                   " --store " + save.path());
}

// Home shop (sardines unlock at start), board, catch sardines, moor, sell,
// pay the tuna island's pad from the home island, sail through the tuna,
// moor at the tuna island and sell them there.
TEST(LoopTest, AFreshSaveSellsAtHomeBuysTheFirstIslandAndSellsThereToo) {
    struct Stop {
        const char* name;
        int frames;
    };
    // Before and after the sardine sale, before the tuna sale, and the whole.
    const std::vector<Stop> stops = {{"before-sardines", 780}, {"after-sardines", 880}, {"before-tuna", 1900},
                                     {"whole", 2250}};
    std::vector<std::unique_ptr<SaveFile>> saves;
    std::vector<std::future<ProcessRun>> runs;
    for (const Stop& s : stops) {
        saves.push_back(std::make_unique<SaveFile>(std::string("loop-") + s.name));
        saves.back()->SetInt("TotalCoins", 200);
        // Tuna carried from the start: the tuna school swims far off the route.
        saves.back()->SetInt("TunaInventoryItem", 4);
        // Whole games take a while each; they run side by side.
        runs.push_back(std::async(std::launch::async, Play, "loop.txt", s.frames, std::cref(*saves.back())));
    }
    for (size_t i = 0; i < stops.size(); ++i) {
        ProcessRun r = runs[i].get();
        ASSERT_EQ(r.code, 0) << stops[i].name << "\n" << r.output;
    }
    const SaveFile& beforeSardines = *saves[0];
    const SaveFile& afterSardines = *saves[1];
    const SaveFile& beforeTuna = *saves[2];
    const SaveFile& whole = *saves[3];

    // The home shop has no island: it opened at start and unlocked sardines,
    // so the tutorial's trip through their school filled part of the hold.
    EXPECT_EQ(beforeSardines.Int("SardineFishSatate"), 1);
    EXPECT_EQ(beforeSardines.Int("PlayerMode"), 0) << "ashore again";
    const int sardines = beforeSardines.Int("SardineInventoryItem").value_or(0);
    ASSERT_GT(sardines, 0) << "no sardines caught on the way";
    EXPECT_EQ(beforeSardines.Int("TotalCoins"), 200);

    // Walking into the selling volume sells them all at the catalogue's 5.
    EXPECT_EQ(afterSardines.Int("SardineInventoryItem"), 0);
    EXPECT_EQ(afterSardines.Int("TotalCoins"), 200 + sardines * 5);
    EXPECT_FALSE(afterSardines.Value(kTunaIsland + "IslandPriceLeft").has_value()) << "the pad is still ahead";
    EXPECT_EQ(afterSardines.Int("TutorialStep5"), 1) << "the tutorial's shop step";
    EXPECT_EQ(afterSardines.Value("AdDisplayed"), 0) << "no interstitial during the tutorial";

    // The pad took the whole price in steps of 1 (150 over 2 s at 0.02 s a
    // step) and the island opened for good; its shop opened with it and
    // unlocked tuna. The sardine shop left the seeded tuna alone.
    EXPECT_EQ(beforeTuna.Int(kTunaIsland + "Unlocked"), 1);
    EXPECT_EQ(beforeTuna.Int(kTunaIsland + "IslandPriceLeft"), 0);
    EXPECT_EQ(beforeTuna.Int("TunaFishSatate"), 1);
    EXPECT_EQ(beforeTuna.Int("TotalCoins"), 200 + sardines * 5 - 150);
    EXPECT_EQ(beforeTuna.Int("TutorialStep6"), 1) << "the tutorial's last step, on the pad";
    const int tuna = beforeTuna.Int("TunaInventoryItem").value_or(0);
    ASSERT_GE(tuna, 4) << "the seeded tuna are still carried";
    EXPECT_EQ(beforeTuna.Int("PlayerMode"), 0) << "ashore at the tuna island";

    // Sold at the tuna island's own shop at 12 apiece.
    EXPECT_EQ(whole.Int("TunaInventoryItem"), 0);
    EXPECT_EQ(whole.Int("TotalCoins"), 200 + sardines * 5 - 150 + tuna * 12);
    EXPECT_EQ(whole.Int("PlayerMode"), 0);
    // The next island of the chain is only offered, not paid, and swordfish
    // stay locked until its shop opens.
    EXPECT_FALSE(whole.Value(kSwordfishIsland + "Unlocked").has_value());
    EXPECT_FALSE(whole.Value(kSwordfishIsland + "IslandPriceLeft").has_value());
    EXPECT_FALSE(whole.Value("SwordfishFishSatate").has_value());
}

// The lighthouse gate on the home island: standing on its pad with 100 coins
// pays its 40 (one coin a step, as its price is under 100) and opens it;
// the remaining price is stored as 0, never below.
TEST(LoopTest, TheLighthouseGateIsPaidDownFromItsPad) {
    SaveFile save("loop-gate");
    save.SetInt("TotalCoins", 100);
    ProcessRun r = Play("gate.txt", 250, save);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(save.Int(kLighthouseGate + "Unlocked"), 1);
    EXPECT_EQ(save.Int(kLighthouseGate + "IslandPriceLeft"), 0);
    EXPECT_EQ(save.Int("TotalCoins"), 60);
    EXPECT_FALSE(save.Value(kTunaIsland + "IslandPriceLeft").has_value()) << "only the gate's pad was stood on";
}

// The BOATS button opens the purchase panel; its buy button takes the next
// boat's 1.500 and stores the boat owned. With 2000 coins the medium boat is
// bought; one coin short of its price the buy button does nothing.
TEST(LoopTest, TheBoatsButtonOpensThePanelThatBuysTheNextBoat) {
    SaveFile rich("loop-boat-rich");
    SaveFile short_("loop-boat-short");
    rich.SetInt("TotalCoins", 2000);
    short_.SetInt("TotalCoins", 1499);
    auto shortRun = std::async(std::launch::async, Play, "boat.txt", 120, std::cref(short_));
    ProcessRun r = Play("boat.txt", 120, rich);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(rich.Int("ActiveShip"), 1);
    EXPECT_EQ(rich.Int("TotalCoins"), 500);
    r = shortRun.get();
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(short_.Value("ActiveShip").has_value());
    EXPECT_EQ(short_.Int("TotalCoins"), 1499);
}

}  // namespace
