/*
 * Steps a small simulated world frame by frame and reads back its objects and the settings store
 * to check how the game starts, saves, switches between boat and character, computes the boat's
 * figures and counts coins. Tests of a whole game run inside a fixture that starts and ends the
 * game around them, while the coin and catalogue tests build just the objects they use. The store
 * is reached through static calls and shared by test and game, so saved values a start should find
 * are written before the first step. Listeners and log captures likewise have to be in place
 * before the step or call they observe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "MiniGame.h"
#include "platform/camera/CameraBlendStyle.h"
#include "platform/host/ProcessState.h"
#include "platform/log/Log.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/storage/SettingsStore.h"

using eng::SettingsStore;
using game::PlayerModes;

namespace {

// Brackets each test that uses it with a game start and end. A MiniGame is a local of the test
// body, so it is destroyed before TearDown ends the game.
class GameStart : public ::testing::Test {
protected:
    void SetUp() override { eng::ProcessState::StartGame(); }
    void TearDown() override { (void)eng::ProcessState::EndGame(); }
};

// Checks a stored vector in two stages: first that its three axis keys exist, then that it reads
// back as the expected value. Without the first stage, a place at the origin might match whatever
// a read of missing keys gives.
void ExpectSavedVector(const char* key, eng::Vec3 v) {
    // Held as a std::string because two C strings cannot be joined with +.
    const std::string k = key;
    for (const char* axis : {"V3X", "V3Y", "V3Z"}) EXPECT_TRUE(SettingsStore::HasKey(k + axis)) << k + axis;
    eng::Vec3 saved = SettingsStore::GetVector3(key);
    EXPECT_FLOAT_EQ(saved.x, v.x) << key;
    EXPECT_FLOAT_EQ(saved.y, v.y) << key;
    EXPECT_FLOAT_EQ(saved.z, v.z) << key;
}

}  // namespace

TEST_F(GameStart, FirstStartOnAnEmptyStoreThenTheFirstAutoSave) {
    coretest::MiniGame g;
    int modeChanges = 0, inits = 0;
    // Both listeners go in before the first step, because that step is where the start-up events
    // fire.
    g.game->onModeChange.Add([&] { ++modeChanges; });
    g.game->onInit.Add([&] { ++inits; });
    g.t.Step();

    EXPECT_TRUE(g.game->inited);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(g.game->playerMode, PlayerModes::Character);
    EXPECT_TRUE(g.character->active);
    EXPECT_FALSE(g.ship->active);
    EXPECT_EQ(g.defs->characterCamera->priority, 1);
    EXPECT_EQ(g.defs->shipCamera->priority, 0);
    // The first view is cut to; a later switch blends over a second instead.
    EXPECT_TRUE(g.brain->defaultBlend.IsCut());
    // Presence is checked apart from the value, so the false below is known to be stored rather
    // than a default for a missing key.
    EXPECT_TRUE(SettingsStore::HasKey("AdDisplayed"));
    EXPECT_FALSE(SettingsStore::Getbool("AdDisplayed"));
    EXPECT_EQ(g.game->totalCoins, 0);
    EXPECT_EQ(g.coins->text, "0");
    // Base figures of the first boat, plus the boat's designer values.
    const game::AllSpecs& s = g.game->totalSpecs;
    EXPECT_FLOAT_EQ(s.speed, 20);
    EXPECT_FLOAT_EQ(s.range, 60);
    EXPECT_FLOAT_EQ(s.fishingSpeed, 3);
    EXPECT_FLOAT_EQ(s.fishingCount, 2);
    EXPECT_FLOAT_EQ(s.inventory, 10);

    // The two waits bracket the first save: nothing is stored after 0.9 s, and everything is after
    // about 1.05 s.
    g.t.StepSeconds(0.9f);
    EXPECT_FALSE(SettingsStore::HasKey("PlayerMode")) << "nothing before `delay`";
    g.t.StepSeconds(0.15f);
    // Character mode is stored as 0, so the fallback of -1 keeps a missing key from passing as
    // that mode.
    EXPECT_EQ(SettingsStore::GetInt("PlayerMode", -1), 0);
    EXPECT_TRUE(SettingsStore::HasKey("PlayerMode"));
    EXPECT_EQ(SettingsStore::GetInt("ShipHasValues"), 1);
    EXPECT_EQ(SettingsStore::GetInt("CharacterHasValues"), 1);
    ExpectSavedVector("ShipPos", g.ship->transform().position());
    ExpectSavedVector("ShipRot", g.ship->transform().eulerAngles());
    ExpectSavedVector("ChracterPos", g.character->transform().position());
    ExpectSavedVector("ChracterRot", g.character->transform().eulerAngles());

    // Saves repeat every second and follow the bodies.
    g.ship->transform().SetPosition({12, 0, -4});
    // The docked place moves together with the body, so the two agree when the next save is taken.
    g.ship->dockPosition = {12, 0, -4};
    g.t.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(SettingsStore::GetVector3("ShipPos").x, 12);
}

// The objects are made in the reverse of the order their first-frame steps
// need (see MiniGame); each check fails if its component started after the
// game controller.
TEST_F(GameStart, StartsAfterSoundsBoatAndDocksWhateverTheCreationOrder) {
    coretest::MiniGame g;
    // A single frame has to be enough for all the first-frame steps, whatever order the components
    // were created in.
    g.t.Step();
    // The sound entries were prepared when the background music was asked for.
    EXPECT_TRUE(g.sounds->musics[0].audio.isPlaying());
    // The boat had applied its model and base figures before the figures were
    // computed (no upgrade row recomputes them here).
    EXPECT_TRUE(g.ship->currentMode);
    EXPECT_FLOAT_EQ(g.game->totalSpecs.speed, 20);
    // The dock heard the start-up mode change: 0.2 s after the end of that
    // frame its volumes are set for character mode.
    g.t.StepSeconds(0.3f);
    EXPECT_TRUE(g.dock->characterTrigger->gameObject().activeSelf());
    EXPECT_FALSE(g.dock->shipTrigger->gameObject().activeSelf());
}

TEST_F(GameStart, ResumesInBoatModeAndSavesTheStowedCharacter) {
    // Mode 1 is the boat. It is stored before the first step, which is when the controller takes
    // up the saved mode.
    SettingsStore::SetInt("PlayerMode", 1);
    coretest::MiniGame g;
    // Set to true beforehand so that the false expected below shows the start itself cleared it.
    g.ship->isAuto = true;
    g.t.Step();
    EXPECT_EQ(g.game->playerMode, PlayerModes::Ship);
    EXPECT_TRUE(g.ship->active);
    EXPECT_FALSE(g.ship->isAuto);
    EXPECT_FALSE(g.ship->agent->enabled());
    EXPECT_FALSE(g.character->active);
    EXPECT_FALSE(g.character->gameObject().activeSelf());
    EXPECT_EQ(g.defs->shipCamera->priority, 1);
    EXPECT_EQ(g.defs->characterCamera->priority, 0);
    g.t.StepSeconds(1.05f);
    EXPECT_EQ(SettingsStore::GetInt("PlayerMode"), 1);
    // The character's object is inactive in boat mode, yet its place must still be written.
    ExpectSavedVector("ChracterPos", g.character->transform().position());
}

TEST_F(GameStart, SwitchingToTheBoatAndBackAtADock) {
    coretest::MiniGame g;
    g.t.Step();
    // The recorder and the counter start after the first frame, so the start-up mode change is
    // left out and the totals of 2 below are one for each switch.
    eng::HapticsRecorder haptics;
    int modeChanges = 0;
    g.game->onModeChange.Add([&] { ++modeChanges; });

    // Raised before each of the two switches, so that each one has to reset the flag by itself.
    SettingsStore::SetBool("AdDisplayed", true);
    g.game->SwitchToShip();
    EXPECT_EQ(g.game->playerMode, PlayerModes::Ship);
    EXPECT_FALSE(SettingsStore::Getbool("AdDisplayed"));
    EXPECT_EQ(g.brain->defaultBlend.style, eng::CameraBlendStyle::EaseInOut);
    EXPECT_FLOAT_EQ(g.brain->defaultBlend.time, 1.0f);
    EXPECT_FALSE(g.character->gameObject().activeSelf());
    EXPECT_TRUE(g.ship->active);

    // Going ashore must record where the boat lies now as its docked place, hence the 15 and 5
    // expected below.
    g.ship->transform().SetPosition({15, 0, 5});
    g.game->activeDock = g.dock;
    SettingsStore::SetBool("AdDisplayed", true);
    g.game->SwitchToChracter();
    EXPECT_EQ(g.game->playerMode, PlayerModes::Character);
    EXPECT_FALSE(SettingsStore::Getbool("AdDisplayed"));
    EXPECT_EQ(modeChanges, 2);
    EXPECT_EQ(haptics.Count(eng::HapticsImpact::Light), 2u);
    EXPECT_FLOAT_EQ(g.ship->dockPosition.x, 15);
    EXPECT_FLOAT_EQ(g.ship->dockPosition.z, 5);
    EXPECT_TRUE(g.character->gameObject().activeSelf());
    EXPECT_TRUE(g.character->active);
    EXPECT_FALSE(g.ship->active);
    eng::Vec3 p = g.character->transform().position();
    // With a dock active the character is put at (21, 3) facing 90 degrees, not at the boat's own
    // (15, 5).
    EXPECT_FLOAT_EQ(p.x, 21);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_NEAR(g.character->transform().eulerAngles().y, 90, 1e-3);

    // Without a dock seen, going ashore leaves the character where it was.
    g.game->SwitchToShip();
    g.game->activeDock = nullptr;
    // Moved while it is stowed, to a spot no dock placement in this test gives, so an unwanted
    // move on going ashore would show.
    g.character->transform().SetPosition({-3, 0, -3});
    g.game->SwitchToChracter();
    EXPECT_FLOAT_EQ(g.character->transform().position().x, -3);
}

TEST_F(GameStart, FiguresAreBasePlusLevelTimesRatePairedByName) {
    coretest::MiniGame g;
    const int levels[] = {3, 1, 2, 0, 4};
    const float rates[] = {10, 5, 0.5f, 1, 2.5f};
    // Level keys are built from kNames and rates are set through kMembers at the same index, so
    // the two lists must run in the same order. The levels and rates differ from figure to figure
    // to expose a wrong pairing: with the rates of speed and range exchanged, speed would come to
    // 5 x 3 + 20 = 35 instead of 50.
    for (size_t i = 0; i < game::AllSpecs::kNames.size(); ++i) {
        SettingsStore::SetInt(std::string(game::AllSpecs::kNames[i]) + "Spec", levels[i]);
        (g.defs->upgrades.*game::ShipUpgrades::kMembers[i]).increaseRate = rates[i];
    }
    g.defs->upgrades.fishingSpeed.active = false;  // still counts, it only has no row
    // Levels and rates are all set by now, since the figures are computed during this first frame.
    g.t.Step();
    const game::AllSpecs& s = g.game->totalSpecs;
    EXPECT_FLOAT_EQ(s.speed, 50);         // 10 x 3 + 20
    EXPECT_FLOAT_EQ(s.range, 65);         // 5 x 1 + 60
    EXPECT_FLOAT_EQ(s.fishingSpeed, 4);   // 0.5 x 2 + 3
    EXPECT_FLOAT_EQ(s.fishingCount, 2);   // 1 x 0 + 2
    EXPECT_FLOAT_EQ(s.inventory, 20);     // 2.5 x 4 + 10
}

// The controller runs here with a label and no boat, character or dock. The stored total and the
// change event must not wait for the animation; only the label does.
TEST(Coins, AnimatedAddStoresAtOnceAndCountsAfterTheDelay) {
    SettingsStore::UseInMemory();
    SettingsStore::SetInt("TotalCoins", 1000);
    testsupport::TestWorld t;
    auto* game = t.Add<game::GameController>(t.Create("game"));
    auto* label = t.Add<eng::Text>(t.Create("coins"));
    game->coinsText = label;
    t.Step();
    ASSERT_EQ(label->text, "1000");

    int changes = 0;
    game->onCoinsChange.Add([&] { ++changes; });
    game->AddCoins(250, true, 1.5f);
    EXPECT_EQ(SettingsStore::GetInt("TotalCoins"), 1250);
    EXPECT_EQ(game->totalCoins, 1250);
    EXPECT_EQ(changes, 1);

    // At 1.48 s the 1.5 s delay has not run out, so the label still shows the old total. The next
    // 0.1 s carries it just past the delay, where the count must be under way but not finished.
    t.StepSeconds(1.48f);
    EXPECT_EQ(label->text, "1000");
    t.StepSeconds(0.1f);
    int shown = std::stoi(label->text);
    EXPECT_GT(shown, 1000);
    EXPECT_LT(shown, 1250);
    int last = shown;
    // The shown number may pause between frames but must not fall while it counts up.
    while (t.time() < 3.5f) {
        t.Step();
        int now = std::stoi(label->text);
        EXPECT_GE(now, last);
        last = now;
    }
    t.Step();
    EXPECT_EQ(label->text, "1250");

    // Without animation the label changes inside the call, with no step needed: 1250 - 1300 = -50.
    game->RemoveCoins(1300, false, 0);  // no floor here: callers check first
    EXPECT_EQ(game->totalCoins, -50);
    EXPECT_EQ(label->text, "-50");
    EXPECT_EQ(changes, 2);
}

// Three boats make 0 to 2 the valid indices, so a stored 1 is returned as it is and a stored 7
// becomes 2.
TEST(Catalogue, StoredBoatPastTheListFallsBackToTheLastWithAWarning) {
    SettingsStore::UseInMemory();
    testsupport::TestWorld t;
    auto* defs = t.Add<game::Definations>(t.Create("defs"));
    defs->ships.resize(3);
    SettingsStore::SetInt("ActiveShip", 1);
    EXPECT_EQ(defs->ActiveShipIndex(), 1);
    // Capturing starts after the valid lookup, so the single warning counted belongs to the index
    // of 7.
    eng::ScopedLogCapture log;
    SettingsStore::SetInt("ActiveShip", 7);
    EXPECT_EQ(defs->ActiveShipIndex(), 2);
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
}

TEST(Catalogue, CopiesTheJoystickEveryFrame) {
    testsupport::TestWorld t;
    auto* defs = t.Add<game::Definations>(t.Create("defs"));
    defs->joystick = t.Add<eng::Joystick>(t.Create("stick"));
    eng::Joystick::SetOverride({0.6f, -0.8f});
    t.Step();
    EXPECT_EQ(defs->joystickDirection, (eng::Vec2{0.6f, -0.8f}));
    // The override is static and would outlast this world. Clearing it also shows that the next
    // frame copies the stick's rest position rather than keeping the old direction.
    eng::Joystick::ClearOverride();
    t.Step();
    EXPECT_EQ(defs->joystickDirection, (eng::Vec2{0, 0}));
}

namespace {

// One NaN or infinite component condemns the whole vector: {NaN, 0, 1} fails although two of its
// parts are usable. The expectations below rely on this, as a bad position is dropped entirely
// rather than axis by axis.
bool Finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// A save that is damaged, edited by hand or written by a build that let a NaN
// through: the game starts playable as the character, each bad value is
// warned about by its key and not applied (the body keeps its scene place for
// that part), and the next auto-save writes good values over it.
TEST_F(GameStart, NonFiniteSavedPlacesAndAnUnknownModeStartPlayableAndAreSavedGood) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        int mode;
        eng::Vec3 shipPos, shipRot, characterPos, characterRot;
        // Text that must appear among the warnings. The length of the list is also the exact
        // number of warnings expected, so an extra one fails the case too.
        std::vector<std::string> warned;
    };
    const eng::Vec3 goodPos{14, 0, -6}, goodRot{0, 90, 0};
    // Across the first two cases each of the four places is bad once while its partner is good,
    // which shows that position and rotation are judged separately. The modes lie on both sides of
    // the valid 0 and 1.
    const Case cases[] = {
        {"NaN boat position, minus infinite character rotation, mode 2",
         2,
         {nan, 0, 1},
         goodRot,
         goodPos,
         {0, -inf, 0},
         {"\"ShipPos\"", "\"ChracterRot\"", "\"PlayerMode\" is 2"}},
        {"infinite boat rotation, NaN character position, mode -1",
         -1,
         goodPos,
         {inf, 0, 0},
         {0, nan, nan},
         goodRot,
         {"\"ShipRot\"", "\"ChracterPos\"", "\"PlayerMode\" is -1"}},
        {"good places, only the mode is bad", 7, goodPos, goodRot, goodPos, goodRot, {"\"PlayerMode\" is 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore::UseInMemory();
        SettingsStore::SetInt("PlayerMode", c.mode);
        SettingsStore::SetBool("ShipHasValues", true);
        SettingsStore::SetVector3("ShipPos", c.shipPos);
        SettingsStore::SetVector3("ShipRot", c.shipRot);
        SettingsStore::SetBool("CharacterHasValues", true);
        SettingsStore::SetVector3("ChracterPos", c.characterPos);
        SettingsStore::SetVector3("ChracterRot", c.characterRot);

        // Capturing begins before the game is built, so a warning given during construction would
        // be counted as well.
        eng::ScopedLogCapture log;
        coretest::MiniGame g;
        // Read before the first step, because that step applies the saved places over the scene's.
        const eng::Vec3 shipScene = g.ship->transform().position();
        const eng::Vec3 characterScene = g.character->transform().position();
        // Shorter than a physics step: the character, with no ground here,
        // would be sent to the origin by its first one.
        g.t.Step(0.01f);

        EXPECT_EQ(g.game->playerMode, PlayerModes::Character);
        EXPECT_TRUE(g.character->active);
        EXPECT_TRUE(g.character->gameObject().activeSelf());
        EXPECT_FALSE(g.ship->active);
        EXPECT_EQ(g.defs->characterCamera->priority, 1);
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), c.warned.size());
        for (const std::string& w : c.warned) EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, w)) << w;

        // A bad part leaves the scene's placement; a good one is applied.
        const eng::Vec3 ship = g.ship->transform().position();
        const eng::Vec3 expectedShip = Finite(c.shipPos) ? c.shipPos : shipScene;
        EXPECT_FLOAT_EQ(ship.x, expectedShip.x);
        EXPECT_FLOAT_EQ(ship.z, expectedShip.z);
        const eng::Vec3 character = g.character->transform().position();
        const eng::Vec3 expectedCharacter = Finite(c.characterPos) ? c.characterPos : characterScene;
        EXPECT_FLOAT_EQ(character.x, expectedCharacter.x);
        EXPECT_FLOAT_EQ(character.z, expectedCharacter.z);
        // A good saved rotation turns the body to 90 degrees; with a bad one it keeps the scene's
        // heading of 0.
        EXPECT_NEAR(g.ship->transform().eulerAngles().y, Finite(c.shipRot) ? 90.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(g.character->transform().eulerAngles().y, Finite(c.characterRot) ? 90.0f : 0.0f, 1e-3f);

        g.t.StepSeconds(1.05f);
        // The unknown mode must have been overwritten with 0 for the character; the fallback of
        // -99 rules out a missing key.
        EXPECT_EQ(SettingsStore::GetInt("PlayerMode", -99), 0);
        for (const char* key : {"ShipPos", "ShipRot", "ChracterPos", "ChracterRot"})
            EXPECT_TRUE(Finite(SettingsStore::GetVector3(key))) << key;
    }
}
