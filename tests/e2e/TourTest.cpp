// Whole games of the main scene: the `fishing` executable runs headless
// without drawing, with a fixed frame delta and an input script, and the save
// it leaves behind is read with SQLite, the way anyone would inspect a
// player's save.
//
// Places below are those of content/scenes/Main.json: the home island (a
// 12-sided island of radius 16, walkable top at y = 1) at the origin, the
// first dock's pier running north from it to z = 27, the second dock's pier
// running south, and the boat moored west of the first pier.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "SaveFile.h"
#include "platform/content/ContentDir.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using testsupport::ProcessRun;
using testsupport::SaveFile;

ProcessRun Fishing(const std::string& args) { return testsupport::RunFishing("--headless --no-draw --dt 0.02 --seed 1 --scene Main " + args); }

std::string Script(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".txt");
    FILE* f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    return path.string();
}

double Flat(const std::array<double, 3>& p, double x, double z) { return std::hypot(p[0] - x, p[2] - z); }

// The tour walks to the first dock, boards, sails out and round the island,
// moors at the second dock, crosses the island on foot and calls the boat
// back to the first dock, where it boards again. A second run on that save,
// without input, goes on in the boat at the places the first one left.
TEST(TourTest, TheTourEndsAboardAtTheFirstDockAndARestartResumesThere) {
    SaveFile save("tour");
    ProcessRun tour =
        Fishing("--frames 2450 --input-script " + std::string(FISHING_CONTENT_DIR) + "/scripts/tour.txt --store " +
                save.path());
    ASSERT_EQ(tour.code, 0) << tour.output;

    EXPECT_EQ(save.Int("PlayerMode"), 1) << "the tour ends in the boat";
    EXPECT_EQ(save.Int("ShipHasValues"), 1);
    EXPECT_EQ(save.Int("CharacterHasValues"), 1);
    auto ship = save.Vector("ShipPos");
    auto shipRot = save.Vector("ShipRot");
    auto character = save.Vector("ChracterPos");
    auto characterRot = save.Vector("ChracterRot");
    ASSERT_TRUE(ship && shipRot && character && characterRot);
    // Called back, the boat came round the island to the first pier's end
    // (not to where it was moored at the second dock, south of the island).
    EXPECT_LT(Flat(*ship, 0, 27), 8) << (*ship)[0] << ", " << (*ship)[2];
    EXPECT_NEAR((*ship)[1], -0.35, 0.06);
    EXPECT_NEAR((*shipRot)[0], 0, 1e-3) << "the boat stays level";
    EXPECT_NEAR((*shipRot)[2], 0, 1e-3);
    // The character was put away where it boarded: on the first pier's
    // boarding spot at its end, standing on the planks.
    EXPECT_LT(std::fabs((*character)[0]), 1.5);
    EXPECT_GT((*character)[2], 24.5);
    EXPECT_LT((*character)[2], 27.5);
    EXPECT_NEAR((*character)[1], 1.0, 1e-3);

    // The restart's own auto-save must run: with a key of the save taken
    // away, it comes back only if the game wrote the places again.
    save.Exec("DELETE FROM settings WHERE key = 'ChracterRotV3Y';");
    ProcessRun restart = Fishing("--frames 100 --store " + save.path());
    ASSERT_EQ(restart.code, 0) << restart.output;
    EXPECT_EQ(save.Int("PlayerMode"), 1) << "the restart goes on in the boat";
    ASSERT_TRUE(save.Float("ChracterRotV3Y").has_value()) << "no auto-save in the restart";
    auto shipAgain = save.Vector("ShipPos");
    auto characterAgain = save.Vector("ChracterPos");
    ASSERT_TRUE(shipAgain && characterAgain);
    // Had the places not been restored, the saves would hold the scene's
    // starting spots (boat at (-4.5, 24.5), character at (0, 2)).
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((*shipAgain)[i], (*ship)[i], 1e-3) << i;
        EXPECT_NEAR((*characterAgain)[i], (*character)[i], 1e-3) << i;
    }
}

// A first start writes the two "has values" flags at once, with the scene's
// placement (so a game closed in its first second starts where it was next
// time, not at the origin inside the island); the mode and the places follow
// with the first auto-save, one second in.
TEST(TourTest, AFirstStartSavesModeAndPlacesAfterOneSecond) {
    SaveFile early("first-early");
    ProcessRun r = Fishing("--frames 45 --store " + early.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(early.Int("ShipHasValues"), 1);
    EXPECT_EQ(early.Int("CharacterHasValues"), 1);
    EXPECT_FALSE(early.Int("PlayerMode").has_value()) << "saved before the first second was over";
    auto earlyShip = early.Vector("ShipPos");
    auto earlyCharacter = early.Vector("ChracterPos");
    ASSERT_TRUE(earlyShip && earlyCharacter);
    EXPECT_NEAR(Flat(*earlyShip, -4.5, 24.5), 0, 1e-3);
    EXPECT_NEAR(Flat(*earlyCharacter, 0, 2), 0, 1e-3);

    SaveFile late("first-late");
    r = Fishing("--frames 60 --store " + late.path());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(late.Int("PlayerMode"), 0);
    auto ship = late.Vector("ShipPos");
    auto character = late.Vector("ChracterPos");
    ASSERT_TRUE(ship && character && late.Vector("ShipRot") && late.Vector("ChracterRot"));
    EXPECT_NEAR(Flat(*ship, -4.5, 24.5), 0, 1e-3);
    EXPECT_NEAR(Flat(*character, 0, 2), 0, 1e-3);
    EXPECT_NEAR((*character)[1], 1.0, 1e-3);
    EXPECT_EQ(late.Int("TotalCoins"), std::nullopt) << "no coins are written before any change";
}

// `click speed` presses the buy button of the speed row (the rows are named
// after their figures). The first level costs the upgrade's start price, 50.
TEST(TourTest, ClickSpeedBuysALevelOnlyWhenTheCoinsCoverThePrice) {
    const std::string script = Script("click-speed", "0.5 click speed\n");
    struct Case {
        int coins;
        int level;
        int coinsAfter;
    };
    for (const Case& c : {Case{500, 1, 450}, Case{50, 1, 0}, Case{49, 0, 49}}) {
        SaveFile save("click-speed");
        save.Exec("INSERT INTO settings VALUES ('TotalCoins', 'int', " + std::to_string(c.coins) + ");");
        ProcessRun r = Fishing("--frames 50 --input-script " + script + " --store " + save.path());
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_EQ(save.Int("speedSpec").value_or(0), c.level) << c.coins << " coins";
        EXPECT_EQ(save.Int("TotalCoins"), c.coinsAfter) << c.coins << " coins";
        EXPECT_EQ(save.Int("rangeSpec").value_or(0), 0) << "only the speed row was pressed";
    }
    std::filesystem::remove(script);
}

}  // namespace

#include <sqlite3.h>

namespace {

// How many of the saved places' twelve floats are finite numbers (a NaN is
// stored as a BLOB, an infinity as a REAL that is not finite; a value the
// game writes unchanged may stay the INTEGER it was seeded as).
int FinitePlaceValues(const std::string& path) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT count(*) FROM settings WHERE kind = 'float' AND typeof(value) IN ('real', 'integer') AND abs(value) < 1e30 AND "
            "(key LIKE 'ShipPosV3_' OR key LIKE 'ShipRotV3_' OR key LIKE 'ChracterPosV3_' OR key LIKE 'ChracterRotV3_')";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            count = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return count;
}

// A save with places that are not numbers and a mode that is neither body
// (damaged, edited by hand, or written by a build that let a NaN stick
// through): the game starts as the walking character, walks, warns about
// each bad key, and its first auto-save leaves only good values.
TEST(TourTest, ASaveWithNonFinitePlacesAndAnUnknownModeStartsPlayableAndIsSavedGood) {
    const std::string script = Script("walk-north", "0.1 stick 0 1\n");
    for (int mode : {2, -1}) {
        SCOPED_TRACE(mode);
        SaveFile save("bad-places");
        save.Exec("INSERT INTO settings VALUES ('PlayerMode', 'int', " + std::to_string(mode) +
                  "), ('ShipHasValues', 'int', 1), ('CharacterHasValues', 'int', 1),"
                  " ('ShipPosV3X', 'float', X'7FC00000'), ('ShipPosV3Y', 'float', 0), ('ShipPosV3Z', 'float', 20),"
                  " ('ShipRotV3X', 'float', 0), ('ShipRotV3Y', 'float', 9e999), ('ShipRotV3Z', 'float', 0),"
                  " ('ChracterPosV3X', 'float', -9e999), ('ChracterPosV3Y', 'float', 1),"
                  " ('ChracterPosV3Z', 'float', X'7FC00000'),"
                  " ('ChracterRotV3X', 'float', 0), ('ChracterRotV3Y', 'float', X'FFC00000'),"
                  " ('ChracterRotV3Z', 'float', 0);");
        ProcessRun r = Fishing("--frames 75 --input-script " + script + " --store " + save.path());
        ASSERT_EQ(r.code, 0) << r.output;
        for (const char* key : {"\"ShipPos\"", "\"ShipRot\"", "\"ChracterPos\"", "\"ChracterRot\"", "\"PlayerMode\""})
            EXPECT_NE(r.output.find(key), std::string::npos) << key << " not warned about\n" << r.output;

        EXPECT_EQ(save.Int("PlayerMode"), 0);
        EXPECT_EQ(FinitePlaceValues(save.path()), 12);
        // Playable: the character started at its scene spot (0, 2) and
        // walked north from it for about a second.
        auto character = save.Vector("ChracterPos");
        ASSERT_TRUE(character);
        EXPECT_LT(std::fabs((*character)[0]), 0.5);
        EXPECT_GT((*character)[2], 3.0);
        auto ship = save.Vector("ShipPos");
        ASSERT_TRUE(ship);
        EXPECT_NEAR(Flat(*ship, -4.5, 24.5), 0, 1e-3) << "the boat keeps its scene place";
    }
    std::filesystem::remove(script);
}

}  // namespace
