// Control passing at the docks: boarding, calling the boat, mooring, the
// action volumes switched 0.2 s after the end of the frame of a change, and
// docks that are gone.
#include <gtest/gtest.h>

#include <cmath>

#include "MovementScene.h"
#include "platform/storage/SettingsStore.h"

namespace movementtest {
namespace {

using eng::SettingsStore;
using eng::Vec3;
using game::PlayerModes;

constexpr Vec3 kOpenSea{20, 0, 30};
constexpr int kFramesToUpdate = 10;  // 0.2 s of 0.02 s frames

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Lets the start-up's volume updates land.
void Settle(MovementScene& s) { s.StepSeconds(0.5f); }

TEST(DockPassing, BoardingWithTheBoatPresentAndTheVolumeUpdatesAfterIt) {
    MovementScene s;
    s.PlaceShip(s.d.mooringSpot());
    s.Start();
    Settle(s);
    // Character mode: boarding volumes live, mooring volumes off.
    EXPECT_TRUE(s.d.boardingLive());
    EXPECT_TRUE(s.e.boardingLive());
    EXPECT_FALSE(s.d.mooringLive());
    EXPECT_FALSE(s.e.mooringLive());
    EXPECT_TRUE(s.d.dock->hasShip);
    EXPECT_EQ(s.game->activeDock.get(), s.d.dock);

    s.PlaceCharacter(s.d.boardingSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Ship; }, 0.2f));
    // Boarded at once, without a call.
    EXPECT_FALSE(s.ship->isAuto);
    EXPECT_TRUE(s.ship->active);
    EXPECT_FALSE(s.character->active);
    EXPECT_FALSE(s.character->gameObject().activeSelf());
    EXPECT_FALSE(s.d.dock->hasCharacter);

    // The switch happened in the last frame; the volumes change in the
    // frame that ends 0.2 s after it, not before.
    s.Step(kFramesToUpdate - 1);
    EXPECT_TRUE(s.d.boardingLive());
    EXPECT_TRUE(s.e.boardingLive());
    EXPECT_FALSE(s.e.mooringLive());
    s.Step();
    EXPECT_FALSE(s.d.boardingLive());
    EXPECT_FALSE(s.e.boardingLive());
    EXPECT_TRUE(s.e.mooringLive());
    EXPECT_FALSE(s.d.mooringLive());  // the boat is still at D

    // Sailing out of D's presence volume brings its mooring volume on. (The
    // character's object going inactive also left D's presence volume, one
    // step after boarding, so wait for that update to pass first.)
    s.StepSeconds(0.3f);
    EXPECT_FALSE(s.d.mooringLive());
    s.PlaceShip(kOpenSea);
    ASSERT_TRUE(s.StepUntil([&] { return !s.d.dock->hasShip; }, 0.2f));
    s.Step(kFramesToUpdate - 1);
    EXPECT_FALSE(s.d.mooringLive());
    s.Step();
    EXPECT_TRUE(s.d.mooringLive());
    EXPECT_EQ(s.mode(), PlayerModes::Ship);
}

TEST(DockPassing, CallingTheBoatBringsItToTheDockThenBoards) {
    MovementScene s;  // the boat is moored at E
    s.Start();
    Settle(s);
    ASSERT_FALSE(s.d.dock->hasShip);

    s.PlaceCharacter(s.d.boardingSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.ship->isAuto; }, 0.2f));
    EXPECT_TRUE(s.agent->enabled());
    EXPECT_LT(FlatDistance(s.agent->destination(), s.d.mooringSpot()), 0.5f);
    ASSERT_TRUE(s.StepUntil([&] { return s.panel->visible; }, 0.5f));

    // Further boarding events while the boat is on its way call nothing:
    // the panel we hide stays hidden.
    s.panel->Hide();
    s.StepSeconds(0.3f);
    EXPECT_FALSE(s.panel->visible);

    // With nobody waiting (a waiting character boards as soon as the boat
    // is inside D's presence volume), touching D's "DockTrigger" volume ends
    // the call and the boat parks there.
    s.PlaceCharacter({0, 0, -12});
    s.panel->Show();
    ASSERT_TRUE(s.StepUntil([&] { return !s.ship->isAuto; }, 8.0f));
    EXPECT_EQ(s.mode(), PlayerModes::Character);
    EXPECT_FALSE(s.agent->enabled());
    const Vec3 parked = s.ship->transform().position();
    EXPECT_LT(FlatDistance(parked, s.d.mooringSpot()), 2.5f);
    EXPECT_LT(FlatDistance(s.ship->dockPosition, parked), 1e-4f);
    s.StepSeconds(0.5f);
    EXPECT_FALSE(s.panel->visible);
    EXPECT_LT(FlatDistance(s.ship->transform().position(), parked), 1e-4f);
    EXPECT_TRUE(s.shipBody->isKinematic);
    EXPECT_TRUE(s.d.dock->hasShip);

    s.PlaceCharacter(s.d.boardingSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Ship; }, 0.2f));
    EXPECT_TRUE(s.ship->active);
}

TEST(DockPassing, BoardingAtAnotherDockWaitsUntilTheCallHasEnded) {
    MovementScene s;  // the boat is moored at E
    s.Start();
    Settle(s);
    s.PlaceCharacter(s.d.boardingSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.ship->isAuto; }, 0.2f));
    ASSERT_TRUE(s.StepUntil([&] { return !s.e.dock->hasShip; }, 2.0f));

    // The boat is on its way to D; E's boarding volume does not redirect it.
    s.PlaceCharacter(s.e.boardingSpot());
    s.StepSeconds(0.5f);
    EXPECT_TRUE(s.ship->isAuto);
    EXPECT_LT(FlatDistance(s.agent->destination(), s.d.mooringSpot()), 0.5f);
    EXPECT_EQ(s.mode(), PlayerModes::Character);

    // Once D's arrival volume ends the call, E calls the boat back, and it
    // boards there.
    ASSERT_TRUE(s.StepUntil([&] { return FlatDistance(s.agent->destination(), s.e.mooringSpot()) < 0.5f; }, 8.0f));
    EXPECT_LT(FlatDistance(s.ship->dockPosition, s.d.mooringSpot()), 2.5f);
    EXPECT_TRUE(s.ship->isAuto);
    ASSERT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Ship; }, 8.0f));
    EXPECT_TRUE(s.e.dock->hasShip);
}

TEST(DockPassing, CalledBoatInALiveMooringVolumeDoesNotPutThePlayerAshore) {
    MovementScene s;
    // This dock's arrival volume is elsewhere, so the call stays on.
    s.d.arrival->transform().SetPosition({-30, 0, 30});
    s.Start();
    Settle(s);
    int modeChanges = 0;
    s.game->onModeChange.Add([&] { ++modeChanges; });

    s.d.mooring->gameObject().SetActive(true);
    s.PlaceShip(s.d.mooringSpot());
    s.ship->MoveShip(s.d.mooringSpot());
    const Vec3 walker = s.character->transform().position();
    s.StepSeconds(0.5f);
    EXPECT_TRUE(s.ship->isAuto);
    EXPECT_EQ(modeChanges, 0);
    EXPECT_LT(FlatDistance(s.character->transform().position(), walker), 1e-4f);

    // Once the call is over the same volume puts the player ashore here.
    s.ship->isAuto = false;
    s.Step();
    EXPECT_EQ(modeChanges, 1);
    EXPECT_LT(FlatDistance(s.character->transform().position(), s.d.ashore->transform().position()), 1e-4f);
}

TEST(DockPassing, GoingAshoreDoesNotReboardUntilTheCharacterHasLeftTheDock) {
    MovementScene s;
    SettingsStore::SetInt("PlayerMode", 1);
    s.PlaceShip(kOpenSea);
    s.Start();
    Settle(s);
    ASSERT_TRUE(s.e.mooringLive());
    ASSERT_FALSE(s.e.boardingLive());

    s.PlaceShip(s.e.mooringSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Character; }, 0.2f));
    EXPECT_EQ(s.game->activeDock.get(), s.e.dock);
    EXPECT_TRUE(s.character->gameObject().activeSelf());
    EXPECT_LT(FlatDistance(s.character->transform().position(), s.e.ashore->transform().position()), 1e-4f);
    EXPECT_LT(FlatDistance(s.ship->dockPosition, s.e.mooringSpot()), 1e-4f);

    // Standing at the landing spot, inside the boarding volume's place.
    s.StepSeconds(2);
    EXPECT_EQ(s.mode(), PlayerModes::Character);
    EXPECT_FALSE(s.e.boardingLive());
    EXPECT_FALSE(s.e.mooringLive());
    EXPECT_TRUE(s.d.boardingLive());
    EXPECT_TRUE(s.shipBody->isKinematic);

    // Out of the presence volume and back: now it boards.
    s.PlaceCharacter({MovementScene::kDockE, 0, -12});
    s.StepSeconds(0.3f);
    EXPECT_TRUE(s.e.boardingLive());
    s.PlaceCharacter(s.e.boardingSpot());
    EXPECT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Ship; }, 0.2f));
}

TEST(DockPassing, DestroyedDockIsSkippedByTheListsItWasOn) {
    MovementScene s;
    s.Start();
    Settle(s);
    const bool eMooring = s.e.mooringLive();
    const bool eBoarding = s.e.boardingLive();

    // The dock goes, its volumes stay; nothing ever unsubscribes it.
    s.t.world().Destroy(s.e.dock);
    s.Step();
    EXPECT_EQ(s.game->onModeChange.size(), 1u);
    EXPECT_TRUE(s.e.checker->onTriggerStay.empty());
    EXPECT_TRUE(s.e.checker->onTriggerExit.empty());

    // The boat leaves E's volumes, comes to D and the character boards:
    // contacts and mode changes reach only the dock that is left.
    s.ParkShip(s.d.mooringSpot());
    s.StepSeconds(0.3f);
    s.PlaceCharacter(s.d.boardingSpot());
    ASSERT_TRUE(s.StepUntil([&] { return s.mode() == PlayerModes::Ship; }, 0.2f));
    s.StepSeconds(0.5f);
    EXPECT_FALSE(s.d.boardingLive());
    EXPECT_EQ(s.e.mooringLive(), eMooring);
    EXPECT_EQ(s.e.boardingLive(), eBoarding);
}

}  // namespace
}  // namespace movementtest
