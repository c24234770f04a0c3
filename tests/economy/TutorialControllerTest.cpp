#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/GameController.h"
#include "core/SoundsContoller.h"
#include "economy/TutorialController.h"
#include "movement/CharacterController.h"
#include "movement/ShipController.h"
#include "platform/host/ProcessState.h"
#include "platform/services/HapticsRecorder.h"
#include "platform/storage/SettingsStore.h"

using eng::HapticsImpact;
using eng::SettingsStore;
using eng::Vec3;
using game::TutorialController;

namespace {

// The tutorial with the singletons it looks up. The game controller, the
// boat and the character exist (so their Instance is set) but are switched
// off: the test places the bodies and sets the mode itself. Markers stand
// in a row 100 units apart along +x, so only one is ever near.
class Tutorial : public ::testing::Test {
protected:
    void SetUp() override { eng::ProcessState::StartGame(); }
    void TearDown() override { (void)eng::ProcessState::EndGame(); }

    // Builds the scene with `count` steps: hide within 2, complete within 1,
    // arrow 3 + i ahead, unless told otherwise.
    void Build(int count, float hide = 2, float complete = 1) {
        game = t.Add<game::GameController>(t.Create("game"));
        game->SetEnabled(false);
        ship = t.Create("boat");
        t.Add<game::ShipController>(ship)->SetEnabled(false);
        character = t.Create("character");
        t.Add<game::CharacterController>(character)->SetEnabled(false);
        sounds = t.Add<game::SoundsContoller>(t.Create("sounds"));
        sounds->sounds.resize(1);
        sounds->sounds[0].name = game::Sounds::upgrade;
        sounds->sounds[0].clip = "upgrade_jingle";

        tutorial = t.Add<TutorialController>(t.Create("tutorial"));
        arrow = t.Create("arrow");
        pivot = t.Create("pivot", arrow);
        pivot->transform().SetLocalPosition({0, 2, 0});
        tutorial->arrow = arrow;
        tutorial->arrowPivot = pivot;
        for (int i = 0; i < count; ++i) {
            eng::GameObject* marker = t.Create("marker" + std::to_string(i));
            marker->transform().SetPosition(Marker(i));
            game::TutorialData step;
            step.stepObj = marker;
            step.arrowHideDistance = hide;
            step.completeDistance = complete;
            step.arrowDistance = 3.0f + static_cast<float>(i);
            tutorial->steps.push_back(step);
        }
        character->transform().SetPosition({0, 0, -50});  // far from every marker
        ship->transform().SetPosition({0, 0, -80});
    }
    static Vec3 Marker(int i) { return {100.0f * static_cast<float>(i), 0, 0}; }
    eng::GameObject* MarkerObject(int i) { return tutorial->steps[static_cast<size_t>(i)].stepObj.get(); }
    // Puts the walking character `offset` from marker i and runs a frame.
    void WalkTo(int i, Vec3 offset = {}) {
        character->transform().SetPosition(Marker(i) + offset);
        t.Step();
    }
    static void Done(std::initializer_list<int> indexes) {
        for (int i : indexes) SettingsStore::SetBool("TutorialStep" + std::to_string(i), true);
    }

    testsupport::TestWorld t;
    game::GameController* game = nullptr;
    game::SoundsContoller* sounds = nullptr;
    TutorialController* tutorial = nullptr;
    eng::GameObject* ship = nullptr;
    eng::GameObject* character = nullptr;
    eng::GameObject* arrow = nullptr;
    eng::GameObject* pivot = nullptr;
};

}  // namespace

TEST_F(Tutorial, ARestartAfterTheFirstTwoStepsResumesAtTheThird) {
    Done({0, 1});
    Build(5);
    t.Step();

    EXPECT_EQ(tutorial->currentStep, 2);
    EXPECT_FALSE(tutorial->allCompleted);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tutorial->steps[static_cast<size_t>(i)].completed, i < 2) << i;
        EXPECT_FALSE(MarkerObject(i)->activeSelf()) << "marker " << i << " hidden while far";
    }
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().z, 5) << "the third step's arrow distance";
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().y, 2) << "x and y are kept";

    // The arrow stands at the body and faces the third marker.
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(arrow->transform().position(), (Vec3{0, 0, -50}));
    const Vec3 toMarker = (Marker(2) - Vec3{0, 0, -50}).normalized();
    EXPECT_NEAR(Vec3::Distance(arrow->transform().forward(), toMarker), 0, 1e-5f);
    EXPECT_NEAR(tutorial->distance, Vec3::Distance(Marker(2), {0, 0, -50}), 1e-3f);

    // Near it, the marker replaces the arrow; at it, the step is done.
    WalkTo(2, {1.5f, 0, 0});
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(MarkerObject(2)->activeSelf());
    WalkTo(2, {0.5f, 0, 0});
    EXPECT_EQ(SettingsStore::GetInt("TutorialStep2"), 1);
    EXPECT_FALSE(MarkerObject(2)->activeSelf());
    EXPECT_EQ(tutorial->currentStep, 3);
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().z, 6);
}

TEST_F(Tutorial, AStepCompletesWhileItsArrowIsStillShownWhenCompletingReachesFurther) {
    Build(2, /*hide=*/2, /*complete=*/5);
    t.Step();
    WalkTo(0, {4, 0, 0});  // beyond the hide distance, within the complete one

    EXPECT_EQ(SettingsStore::GetInt("TutorialStep0"), 1);
    EXPECT_TRUE(arrow->activeSelf()) << "the arrow was shown in the frame the step completed";
    EXPECT_FALSE(MarkerObject(0)->activeSelf());
    EXPECT_EQ(tutorial->currentStep, 1);
    EXPECT_FALSE(SettingsStore::HasKey("TutorialStep1"));
}

TEST_F(Tutorial, TheLastStepPlaysOnceAndEndsTheTutorialForGood) {
    eng::HapticsRecorder haptics;
    Done({0});
    Build(2, /*hide=*/1, /*complete=*/2);
    t.Step();
    ASSERT_EQ(tutorial->currentStep, 1);

    WalkTo(1, {1.5f, 0, 0});  // the arrow is still shown there
    EXPECT_EQ(SettingsStore::GetInt("TutorialStep1"), 1);
    EXPECT_TRUE(tutorial->allCompleted);
    EXPECT_FALSE(tutorial->enabled()) << "the per-frame work stops in the same frame";
    EXPECT_FALSE(pivot->activeSelf());
    EXPECT_TRUE(arrow->activeSelf()) << "only the pivot is hidden";
    EXPECT_TRUE(sounds->sounds[0].audio.isPlaying());
    EXPECT_EQ(haptics.Count(HapticsImpact::Medium), 1u);

    // Staying at the marker plays nothing more.
    sounds->StopSound(game::Sounds::upgrade);
    WalkTo(1);
    t.Step(0.02f, 10);
    EXPECT_FALSE(sounds->sounds[0].audio.isPlaying());
    EXPECT_EQ(haptics.Count(HapticsImpact::Medium), 1u);
}

TEST_F(Tutorial, AStartUpAfterTheLastStepEndsAtOnceAndWritesNothing) {
    Done({0, 1, 2});
    ASSERT_TRUE(SettingsStore::Commit());
    Build(3);
    character->transform().SetPosition(Marker(2));
    t.Step(0.02f, 3);
    EXPECT_TRUE(tutorial->allCompleted);
    EXPECT_FALSE(tutorial->enabled());
    EXPECT_FALSE(pivot->activeSelf());
    EXPECT_EQ(tutorial->currentStep, -1) << "no step is ever current";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(MarkerObject(i)->activeSelf()) << i;
    EXPECT_FALSE(SettingsStore::HasPendingWrites());
}

// An empty list would read the key of step -1, which nothing writes, and
// keep the ads off for ever: it counts as a finished tutorial instead.
TEST_F(Tutorial, AnEmptyStepListIsAFinishedTutorialAndWritesNothing) {
    Build(0);
    t.Step(0.02f, 3);
    EXPECT_TRUE(tutorial->allCompleted);
    EXPECT_FALSE(tutorial->enabled());
    EXPECT_FALSE(pivot->activeSelf());
    EXPECT_FALSE(SettingsStore::HasKey("TutorialStep-1"));
    EXPECT_FALSE(SettingsStore::HasPendingWrites());
}

// The key of a step is "TutorialStep" and the index in decimal digits, the
// first one ending in 0; a list of twelve reaches two digits.
TEST_F(Tutorial, StepKeysAreThePrefixAndTheIndexInDecimal) {
    Done({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Build(12);
    t.Step();
    ASSERT_EQ(tutorial->currentStep, 10);
    WalkTo(10);
    WalkTo(11);
    EXPECT_EQ(SettingsStore::GetInt("TutorialStep10"), 1);
    EXPECT_EQ(SettingsStore::GetInt("TutorialStep11"), 1);
    EXPECT_TRUE(tutorial->allCompleted) << "the last key decides";
    EXPECT_FALSE(SettingsStore::HasKey("TutorialStep12"));
}

TEST_F(Tutorial, TheBodyIsTheBoatInBoatModeAndTheCharacterOtherwise) {
    Build(1, /*hide=*/2, /*complete=*/0.5f);
    ship->transform().SetPosition(Marker(0) + Vec3{1, 0, 0});
    t.Step();
    EXPECT_NEAR(tutorial->distance, 50, 1e-3f) << "walking: the character is measured";
    EXPECT_TRUE(arrow->activeSelf());

    game->playerMode = game::PlayerModes::Ship;
    t.Step();
    EXPECT_NEAR(tutorial->distance, 1, 1e-5f) << "the boat, from the switch on";
    EXPECT_EQ(arrow->transform().position(), ship->transform().position());
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_TRUE(MarkerObject(0)->activeSelf());
    EXPECT_EQ(tutorial->currentStep, 0) << "the step target does not change";
}

// A marker at the body, or straight below it, gives no heading: the arrow
// keeps its last one instead of taking a degenerate rotation.
TEST_F(Tutorial, AMarkerAtOrStraightBelowTheBodyKeepsTheArrowsHeading) {
    Build(1, /*hide=*/0, /*complete=*/0);
    WalkTo(0, {-3, 0, 3});
    const eng::Quat heading = arrow->transform().rotation();
    for (Vec3 offset : {Vec3{0, 0, 0}, Vec3{0, 4, 0}, Vec3{0, -4, 0}}) {
        WalkTo(0, offset);
        const eng::Quat now = arrow->transform().rotation();
        EXPECT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z) && std::isfinite(now.w));
        EXPECT_EQ(now, heading) << offset.y;
        EXPECT_EQ(arrow->transform().position(), Marker(0) + offset) << "it still follows the body";
    }
}
