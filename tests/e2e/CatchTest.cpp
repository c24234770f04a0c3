// Catching fish in the main scene, as a player would: the `fishing`
// executable runs headless on a save seeded with SQLite, sails the boat
// through the sardine school with content/scripts/catch.txt, and the save it
// leaves behind tells what was caught.
#include <gtest/gtest.h>

#include "GameProcess.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "school/ShoalwiseController.h"

namespace {

using testsupport::ProcessRun;

ProcessRun Fishing(const std::string& args) { return testsupport::RunFishing("--headless --dt 0.02 --seed 1 " + args); }

// A save in the temp folder with the game's table, removed (with its journal
// and backup) on both ends.
class Save {
public:
    explicit Save(const std::string& name)
        : path_((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".db")).string()) {
        Remove();
        Exec(
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
            "('int','float')), value NOT NULL);");
    }
    ~Save() { Remove(); }
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
    const std::string& path() const { return path_; }

    void SetInt(const std::string& key, int value) const {
        Exec("INSERT OR REPLACE INTO settings VALUES ('" + key + "', 'int', " + std::to_string(value) + ");");
    }
    std::optional<double> Value(const std::string& key) const {
        auto rows = Rows("SELECT key, value FROM settings WHERE key = '" + key + "'");
        if (rows.empty()) return std::nullopt;
        return rows[0].second;
    }
    // Every stored key ending in `suffix` with its value.
    std::vector<std::pair<std::string, double>> EndingIn(const std::string& suffix) const {
        return Rows("SELECT key, value FROM settings WHERE key LIKE '%" + suffix + "' ORDER BY key");
    }

private:
    sqlite3* Open() const {
        sqlite3* db = nullptr;
        // Read-write even to read: the game leaves a write-ahead log beside the file.
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        return db;
    }
    void Exec(const std::string& sql) const {
        sqlite3* db = Open();
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::vector<std::pair<std::string, double>> Rows(const std::string& sql) const {
        sqlite3* db = Open();
        sqlite3_stmt* s = nullptr;
        std::vector<std::pair<std::string, double>> out;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), sqlite3_column_double(s, 1));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }
    void Remove() const {
        for (const char* suffix : {"", "-wal", "-shm", ".bak"}) std::filesystem::remove(path_ + suffix);
    }

    std::string path_;
};

std::string Describe(const std::vector<std::pair<std::string, double>>& rows) {
    std::string s;
    for (const auto& [key, value] : rows) s += key + "=" + std::to_string(static_cast<int>(value)) + " ";
    return s.empty() ? "(none)" : s;
}

// The same trip on saves that differ in what is unlocked and in the hold's
// upgrade level. With sardines unlocked the count rises to the hold's figure
// (the first boat's 10, plus 2 for one level) and stops there although the
// boat goes on through the school: the same seed moves the same fish, so the
// sardines the larger hold takes are the ones the smaller one turned away.
// A locked type is never caught, even with another type unlocked.
TEST(CatchTest, ASailThroughTheSardinesFillsTheHoldOnlyWithUnlockedFish) {
    struct Case {
        const char* unlocked;  // type stored as unlocked, or none
        int holdLevel;
        int sardines;  // expected count after the trip
    };
    const std::vector<Case> cases = {
        {nullptr, 0, 0},
        {"Tuna", 0, 0},
        {"Sardine", 0, 10},
        {"Sardine", 1, 12},
    };
    std::vector<std::unique_ptr<Save>> saves;
    std::vector<std::future<ProcessRun>> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        saves.push_back(std::make_unique<Save>("catch-" + std::to_string(i)));
        if (cases[i].unlocked) saves[i]->SetInt(std::string(cases[i].unlocked) + "FishSatate", 1);
        if (cases[i].holdLevel) saves[i]->SetInt("inventorySpec", cases[i].holdLevel);
        // Whole games take a while each; they run side by side.
        runs.push_back(std::async(std::launch::async, Fishing,
                                  "--frames 600 --input-script " FISHING_CONTENT_DIR "/scripts/catch.txt --store " +
                                      saves[i]->path()));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Save& save = *saves[i];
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
