// The steered boat: velocity from the stick and the speed figure, turning,
// the height bounds, the zoom, the home arrow; and what Init and
// CheckActiveShip make of the store.
#include <gtest/gtest.h>

#include <cmath>

#include "MovementScene.h"
#include "movement/SavedPlacement.h"
#include "platform/log/Log.h"
#include "platform/storage/SettingsStore.h"

namespace movementtest {
namespace {

using eng::Quat;
using eng::SettingsStore;
using eng::Vec3;
using game::ShipMovement;

// Out at sea, away from both docks.
constexpr Vec3 kOpenSea{20, 0, 30};

void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Starts in boat mode with the boat on open water.
void StartSteering(MovementScene& s) {
    SettingsStore::SetInt("PlayerMode", 1);
    s.PlaceShip(kOpenSea);
    s.Start();
    ASSERT_TRUE(s.ship->active);
}

TEST(ShipSteering, VelocityFollowsTheStickAndStopsWithItInOneStep) {
    MovementScene s;
    // Base 20 + level 3 x rate 10 = 50: 50 * 0.02 + 5 = 6 at full stick.
    SettingsStore::SetInt("speedSpec", 3);
    StartSteering(s);
    ASSERT_FLOAT_EQ(s.game->totalSpecs.speed, 50.0f);

    struct Row {
        float x, y;
        Vec3 velocity;
        ShipMovement movement;
    } rows[] = {
        {0, 1, {0, 0, 6}, ShipMovement::Moving},
        {1, 0, {6, 0, 0}, ShipMovement::Moving},
        {-0.3f, 0.4f, {-1.8f, 0, 2.4f}, ShipMovement::Moving},
        {0, 0, {0, 0, 0}, ShipMovement::NotMoving},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "stick " << r.x << ", " << r.y);
        s.Stick(r.x, r.y);
        const Vec3 before = s.ship->transform().position();
        s.Step();  // one physics step
        ExpectNear(s.shipBody->velocity(), r.velocity, 1e-4f, "velocity");
        ExpectNear(s.ship->transform().position() - before, r.velocity * MovementScene::kDt, 1e-4f, "travel");
        EXPECT_EQ(s.ship->movement, r.movement);
    }
    // Released: it stays put.
    const Vec3 stopped = s.ship->transform().position();
    s.Step(10);
    ExpectNear(s.ship->transform().position(), stopped, 1e-5f, "after release");
}

// Saved levels come from a file a player can edit: outside 0..the top level
// they are held to it, with a warning naming the key, and stored back held;
// the boat never goes backwards or flies off from them.
TEST(ShipSteering, SavedLevelsOutsideTheirRangeAreHeldToItAndNamed) {
    constexpr int top = game::GameController::kMaxUpgradeLevel;
    struct Row {
        int saved;
        int held;
    } rows[] = {{-100, 0}, {-1, 0}, {0, 0}, {top, top}, {top + 1, top}, {2147483647, top}, {-2147483647 - 1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "saved speedSpec " << r.saved);
        MovementScene s;
        SettingsStore::SetInt("speedSpec", r.saved);
        eng::ScopedLogCapture log;
        StartSteering(s);
        // Base 20 + level x rate 10.
        EXPECT_FLOAT_EQ(s.game->totalSpecs.speed, 20.0f + 10.0f * static_cast<float>(r.held));
        EXPECT_EQ(SettingsStore::GetInt("speedSpec"), r.held);
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, "\"speedSpec\""), r.saved != r.held);
        s.Stick(0, 1);
        const Vec3 before = s.ship->transform().position();
        s.StepSeconds(1);
        const float travelled = s.ship->transform().position().z - before.z;
        EXPECT_GT(travelled, 0) << "forward on the stick";
        EXPECT_LE(travelled, (20.0f + 10.0f * top) * 0.02f + 5.0f + 1e-3f) << "no faster than the top level";
    }
}

TEST(ShipSteering, BoatWithSpeedFigureZeroMovesAtFive) {
    MovementScene s;
    s.defs->ships[0].speed = 0;
    StartSteering(s);
    s.Stick(0, 1);
    s.Step();
    ExpectNear(s.shipBody->velocity(), {0, 0, 5}, 1e-4f, "velocity");
}

TEST(ShipSteering, HeightIsClampedInTheSameFrame) {
    struct Row {
        float y, expected;
    } rows[] = {{3, 1}, {-4, -1}, {0.5f, 0.5f}};  // bounds -1..1
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "height " << r.y);
        MovementScene s;
        StartSteering(s);
        s.PlaceShip({kOpenSea.x, r.y, kOpenSea.z});
        s.Step();
        ExpectNear(s.ship->transform().position(), {kOpenSea.x, r.expected, kOpenSea.z}, 1e-5f, "position");
    }
}

TEST(ShipSteering, TurnsTowardTheStickButNotForAHeadingOfZero) {
    MovementScene s;
    StartSteering(s);

    // Straight ahead, half deflection ahead and released: no turn at all,
    // although the first two move the boat along +z.
    for (eng::Vec2 stick : {eng::Vec2{0, 1}, eng::Vec2{0, 0.5f}, eng::Vec2{0, 0}}) {
        SCOPED_TRACE(testing::Message() << "stick " << stick.x << ", " << stick.y);
        s.ship->transform().SetRotation(Quat::Yaw(90));
        s.Stick(stick.x, stick.y);
        s.Step(10);
        EXPECT_LT(Quat::Angle(s.ship->transform().rotation(), Quat::Yaw(90)), 1e-3f);
    }

    // One frame eases by frame delta x rotationSpeed (0.02 x 5) of the way.
    s.ship->transform().SetRotation(Quat::identity());
    s.Stick(1, 0);
    s.Step();
    EXPECT_LT(Quat::Angle(s.ship->transform().rotation(), Quat::Lerp(Quat::identity(), Quat::Yaw(90), 0.1f)), 1e-3f);

    // Positive x turns toward +x; the heading is reached in the end.
    struct Row {
        float x, y, yaw;
    } rows[] = {{1, 0, 90}, {-0.6f, -0.6f, -135}, {0.001f, 1, 0.0573f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "stick " << r.x << ", " << r.y);
        s.ship->transform().SetRotation(Quat::Yaw(30));
        s.Stick(r.x, r.y);
        s.StepSeconds(2);
        EXPECT_LT(Quat::Angle(s.ship->transform().rotation(), Quat::Yaw(r.yaw)), 0.05f);
    }
}

TEST(ShipSteering, ViewWidensWhileMovingAndNarrowsTwiceAsFast) {
    MovementScene s;  // camera at 50; bounds 50..70; 10 degrees per second
    StartSteering(s);
    // Still at the lower bound, the first (unmoving) frame narrows once more.
    EXPECT_NEAR(s.ship->zoomOut, 49.6f, 1e-4f);

    s.Stick(0, 1);
    s.Step();
    EXPECT_NEAR(s.ship->zoomOut, 49.8f, 1e-4f);
    s.StepSeconds(4);
    // Stops at the bound, passing it by at most one frame's step.
    EXPECT_GE(s.ship->zoomOut, 70.0f - 1e-3f);
    EXPECT_LE(s.ship->zoomOut, 70.2f + 1e-3f);
    EXPECT_FLOAT_EQ(s.shipCamera->fieldOfView, s.ship->zoomOut);

    s.Stick(0, 0);
    const float wide = s.ship->zoomOut;
    s.Step();
    EXPECT_NEAR(s.ship->zoomOut, wide - 0.4f, 1e-4f);
    s.StepSeconds(4);
    EXPECT_GE(s.ship->zoomOut, 50.0f - 0.4f - 1e-3f);
    EXPECT_LE(s.ship->zoomOut, 50.0f + 1e-3f);
    EXPECT_FLOAT_EQ(s.shipCamera->fieldOfView, s.ship->zoomOut);
}

TEST(ShipSteering, HomeArrowShowsOnlyBeyondItsDistanceAndPointsHome) {
    MovementScene s;
    eng::GameObject* arrow = s.t.Create("HomeArrow", &s.ship->gameObject());
    s.ship->homeArrow = arrow;
    s.ship->arrowDistance = 30;
    StartSteering(s);

    s.PlaceShip({0, 0, 30});  // exactly at the distance: hidden
    s.Step();
    EXPECT_FLOAT_EQ(s.ship->distance, 30.0f);
    EXPECT_FALSE(arrow->activeSelf());

    s.PlaceShip({30, 0, 40});
    s.Step();
    EXPECT_FLOAT_EQ(s.ship->distance, 50.0f);
    ASSERT_TRUE(arrow->activeSelf());
    ExpectNear(arrow->transform().forward(), Vec3{-0.6f, 0, -0.8f}, 1e-4f, "arrow heading");

    // Not shown for a boat the player is not steering.
    s.ship->active = false;
    s.Step();
    EXPECT_FALSE(arrow->activeSelf());
}

TEST(ShipCatalogue, OwnedBoatSetsModelAndFiguresFallingBackToTheLastBoat) {
    struct Row {
        int stored;
        float speed, range, inventory;
        int modelLayer;
        bool warns;
    } rows[] = {
        {0, 20, 30, 5, 2, false},
        {1, 40, 50, 8, 3, false},
        {7, 40, 50, 8, 3, true},  // left by an older content version
        {-1, 40, 50, 8, 3, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "stored ActiveShip " << r.stored);
        MovementScene s;
        s.modelA->layer = 2;
        s.modelB->layer = 3;
        SettingsStore::SetInt("ActiveShip", r.stored);
        eng::ScopedLogCapture log;
        s.Start();

        EXPECT_FLOAT_EQ(s.ship->specs.speed, r.speed);
        EXPECT_FLOAT_EQ(s.ship->specs.range, r.range);
        EXPECT_FLOAT_EQ(s.ship->specs.inventory, r.inventory);
        EXPECT_FLOAT_EQ(s.game->totalSpecs.speed, r.speed);
        eng::GameObject* model = s.ship->currentMode.get();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, "Model");
        EXPECT_EQ(model->layer, r.modelLayer);
        EXPECT_EQ(model->transform().parent(), &s.ship->transform());
        EXPECT_EQ(log.Contains(eng::LogLevel::Warning, std::to_string(r.stored)), r.warns);
    }
}

TEST(ShipCatalogue, CheckActiveShipReplacesTheModel) {
    MovementScene s;
    s.modelB->layer = 3;
    s.Start();
    eng::Ref<eng::GameObject> first = s.ship->currentMode;
    ASSERT_TRUE(first);

    SettingsStore::SetInt("ActiveShip", 1);  // a purchase
    s.ship->CheckActiveShip();
    s.Step();
    EXPECT_FALSE(first) << "the old model is destroyed";
    ASSERT_EQ(s.ship->transform().childCount(), 1);
    EXPECT_EQ(&s.ship->transform().GetChild(0).gameObject(), s.ship->currentMode.get());
    EXPECT_EQ(s.ship->currentMode->layer, 3);
    EXPECT_FLOAT_EQ(s.ship->specs.speed, 40.0f);
}

TEST(SavedPlace, InitRestoresBoatAndCharacterFromTheStore) {
    MovementScene s;
    SettingsStore::SetBool("ShipHasValues", true);
    SettingsStore::SetVector3("ShipPos", {10, 0, 30});
    SettingsStore::SetVector3("ShipRot", {0, 90, 0});
    SettingsStore::SetBool("CharacterHasValues", true);
    SettingsStore::SetVector3("ChracterPos", {2, 0, -10});
    SettingsStore::SetVector3("ChracterRot", {0, 45, 0});
    int shipInits = 0, characterInits = 0;
    s.ship->onInit.Add([&] { ++shipInits; });
    s.character->onInit.Add([&] { ++characterInits; });
    s.Start();

    EXPECT_TRUE(s.ship->inited);
    EXPECT_TRUE(s.character->inited);
    EXPECT_EQ(shipInits, 1);
    EXPECT_EQ(characterInits, 1);
    ExpectNear(s.ship->dockPosition, {10, 0, 30}, 1e-5f, "dock position");
    // The parked boat is held there.
    s.StepSeconds(0.5f);
    ExpectNear(s.ship->transform().position(), {10, 0, 30}, 1e-4f, "boat");
    EXPECT_LT(Quat::Angle(s.ship->transform().rotation(), Quat::Yaw(90)), 1e-2f);
    EXPECT_TRUE(s.shipBody->isKinematic);
    ExpectNear(s.character->transform().position(), {2, 0, -10}, 1e-4f, "character");
    EXPECT_LT(Quat::Angle(s.character->transform().rotation(), Quat::Yaw(45)), 1e-2f);
}

// A place no body gets to in play (a save from a build that let levels fly
// the boat away) is not restored, and not saved either.
TEST(SavedPlace, APlaceFarOutOfTheWorldIsNeitherRestoredNorSaved) {
    MovementScene s;
    s.PlaceShip(kOpenSea);
    SettingsStore::SetBool("ShipHasValues", true);
    SettingsStore::SetVector3("ShipPos", {0, 0, 1.29e9f});
    SettingsStore::SetVector3("ShipRot", {0, 90, 0});
    eng::ScopedLogCapture log;
    s.Start();
    ExpectNear(s.ship->transform().position(), kOpenSea, 1e-4f, "the scene's place");
    EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "\"ShipPos\""));

    SettingsStore::SetVector3("ShipPos", {1, 2, 3});
    eng::ScopedLogCapture saving;
    for (Vec3 far : {Vec3{0, 0, 2e5f}, Vec3{-3e5f, 0, 0}, Vec3{0, std::nanf(""), 0}}) {
        s.ship->transform().SetPosition(far);
        game::SavePlacement(s.ship->transform(), "ShipPos", "ShipRot");
        ExpectNear(SettingsStore::GetVector3("ShipPos"), {1, 2, 3}, 0, "the last good place stays");
    }
    EXPECT_EQ(saving.Count(eng::LogLevel::Warning), 1u) << "a run of bad places is told once";
    EXPECT_TRUE(saving.Contains(eng::LogLevel::Warning, "\"ShipPos\" keeps the last good place"));
    s.ship->transform().SetPosition(kOpenSea);
    game::SavePlacement(s.ship->transform(), "ShipPos", "ShipRot");
    ExpectNear(SettingsStore::GetVector3("ShipPos"), kOpenSea, 1e-5f, "a good place is saved again");
}

TEST(SavedPlace, EmptyStoreSetsTheFlagsAndKeepsTheScenePlacement) {
    MovementScene s;
    s.PlaceShip(kOpenSea);
    s.PlaceCharacter({3, 0, -11});
    s.Start();

    EXPECT_EQ(SettingsStore::GetInt("ShipHasValues"), 1);
    EXPECT_EQ(SettingsStore::GetInt("CharacterHasValues"), 1);
    // The placement goes in with the flags, so a game closed before the
    // first auto-save starts where it was, not at the origin.
    ExpectNear(SettingsStore::GetVector3("ShipPos"), kOpenSea, 1e-5f, "stored boat");
    ExpectNear(SettingsStore::GetVector3("ChracterPos"), {3, 0, -11}, 1e-5f, "stored character");
    ExpectNear(s.ship->transform().position(), kOpenSea, 1e-5f, "boat");
    ExpectNear(s.ship->dockPosition, kOpenSea, 1e-5f, "dock position");
    ExpectNear(s.character->transform().position(), {3, 0, -11}, 1e-5f, "character");
}

}  // namespace
}  // namespace movementtest
