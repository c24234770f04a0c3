// Catching fish in the main scene, as a player would: the `fishing`
// executable runs headless without drawing on a save seeded with SQLite,
// sails the boat through the sardine school with content/scripts/catch.txt,
// and the save it leaves behind tells what was caught.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "school/ShoalwiseController.h"

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

ProcessRun Fishing(const std::string& args) { return testsupport::RunFishing("--headless --no-draw --dt 0.02 --seed 1 --scene Main " + args); }

std::string Describe(const std::vector<std::pair<std::string, double>>& rows) {
    std::string s;
    for (const auto& [key, value] : rows) s += key + "=" + std::to_string(static_cast<int>(value)) + " ";
    return s.empty() ? "(none)" : s;
}

// The same trip on saves that differ in what is unlocked and in the hold's
// upgrade level. The home island's sardine shop opens at start, so even a
// fresh save catches sardines. The count rises to the hold's figure (the
// first boat's 10, plus 2 for one level) and stops there although the boat
// goes on through the school: the same seed moves the same fish, so the
// sardines the larger hold takes are the ones the smaller one turned away.
// Another unlocked type adds nothing where only sardines swim.
TEST(CatchTest, ASailThroughTheSardinesFillsTheHoldOnlyWithUnlockedFish) {
    struct Case {
        const char* unlocked;  // type stored as unlocked, or none
        int holdLevel;
        int sardines;  // expected count after the trip
    };
    const std::vector<Case> cases = {
        {nullptr, 0, 10},
        {"Tuna", 0, 10},
        {"Sardine", 0, 10},
        {"Sardine", 1, 12},
    };
    std::vector<std::unique_ptr<SaveFile>> saves;
    std::vector<std::future<ProcessRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        saves.push_back(std::make_unique<SaveFile>("catch-" + std::to_string(i)));
        if (cases[i].unlocked) saves[i]->SetInt(std::string(cases[i].unlocked) + "FishSatate", 1);
        if (cases[i].holdLevel) saves[i]->SetInt("inventorySpec", cases[i].holdLevel);
        // Whole games take a while each; they run side by side.
        runs.push_back(std::async(std::launch::async, Fishing,
                                  "--scene Main --frames 600 --input-script " + std::string(FISHING_CONTENT_DIR) +
                                      "/scripts/catch.txt --store " + saves[i]->path()));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const SaveFile& save = *saves[i];
        SCOPED_TRACE(std::string(c.unlocked ? c.unlocked : "nothing") + " unlocked, hold level " +
                     std::to_string(c.holdLevel));
        ProcessRun r = runs[i].get();
        ASSERT_EQ(r.code, 0) << r.output;
        // The trip itself, so that a change of route shows as such.
        ASSERT_EQ(save.Value("PlayerMode"), 1) << "never boarded";
        ASSERT_LT(save.Value("ShipPosV3X").value_or(0), -30) << "did not sail west through the school";

        auto caught = save.EndingIn("InventoryItem");
        if (c.sardines == 0) {
            for (const auto& [key, value] : caught) EXPECT_LE(value, 0) << key;
        } else {
            EXPECT_EQ(save.Value("SardineInventoryItem"), c.sardines) << Describe(caught);
            EXPECT_EQ(caught.size(), 1u) << "only sardines swim there: " << Describe(caught);
        }
    }
}

// The open-sea school draws by instancing, so its profile must come out of
// the scene file with a mesh and a material: without them it would compute
// its 3000 fish every frame and draw none.
TEST(OpenSeaSchool, HasAMeshAndAMaterialToDrawWith) {
    eng::ScopedLogCapture quiet;  // without a GL context it computes on the CPU
    eng::SettingsStore::UseInMemory();
    eng::World world;
    eng::SceneManager::LoadSceneNow(world, "Main");
    const game::ShoalwiseController* school = nullptr;
    for (auto* s : world.FindObjectsOfType<game::ShoalwiseController>())
        if (s->gameObject().name == "Open Sea School") school = s;
    ASSERT_NE(school, nullptr);
    ASSERT_EQ(school->renderingMode, game::FlockRenderingMode::INSTANCING);
    ASSERT_TRUE(school->gfxProfile);
    EXPECT_TRUE(school->gfxProfile->mesh);
    EXPECT_TRUE(school->gfxProfile->material);
}

}  // namespace
