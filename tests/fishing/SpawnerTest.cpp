/*
 * Sets up two schools from one fish template and follows them through creation, pausing, a catch
 * and resuming. Each spawner takes a fish type by index from the shared catalogue, configures its
 * school and then switches it on or off by its distance from the boat. The catalogue must be
 * filled in before the schools are made, because their figures are read at creation. The later
 * stages build on one another: the boat and one fish are moved, and nothing is reset in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FishingScene.h"
#include "fishing/BoidContoller2.h"
#include "school/ShoalwiseController.h"

using eng::SettingsStore;
using eng::Vec3;
using fishingtest::FishingScene;

namespace {

// Gives every test an empty settings store, so a catch count stored by one test cannot show up in
// another.
class Spawner : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::UseInMemory(); }
};

// Plain pointers to a pair that belongs together; the world of the `FishingScene` owns the
// components, so a `School` must not outlive it.
struct School {
    game::ShoalwiseController* school;
    game::BoidContoller2* spawner;
};

// The school and its spawner are made inactive and filled in first, as a
// scene file would have them when their creation steps run.
School MakeSchool(FishingScene& s, eng::GameObject& fishTemplate, int index, Vec3 at, float pauseDistance) {
    auto* schoolObject = s.t.Create("school");
    schoolObject->SetActive(false);
    schoolObject->transform().SetPosition(at);
    auto* school = s.t.Add<game::ShoalwiseController>(schoolObject);
    // With `autoStart` off the school waits for its spawner, which supplies the count and speed
    // first. The test later expects `initialized()` to be true without starting the school itself.
    school->autoStart = false;
    school->renderingMode = game::FlockRenderingMode::SCENEOBJECT;
    school->computationMode = game::FlockComputationMode::CPU;
    school->gfxProfile = std::make_shared<game::FlockGfxProfile>();
    school->gfxProfile->objectTemplate = &fishTemplate;

    auto* spawnerObject = s.t.Create("spawner");
    spawnerObject->SetActive(false);
    spawnerObject->transform().SetPosition(at);
    auto* spawner = s.t.Add<game::BoidContoller2>(spawnerObject);
    spawner->defs = s.defs;
    spawner->fishIndex.index = index;
    spawner->pauseDistance = pauseDistance;
    spawner->controller = school;

    // Activation runs the creation steps, so it comes after every field is set. The school goes
    // first because the spawner works on it as soon as it wakes.
    schoolObject->SetActive(true);
    spawnerObject->SetActive(true);
    return {school, spawner};
}

// Returns a copy of the positions, so a snapshot stays as it was while the fish move on. Comparing
// two snapshots exactly is enough to tell a paused school from a running one.
std::vector<Vec3> Positions(const game::ShoalwiseController& school) {
    std::vector<Vec3> out;
    for (const auto& f : school.fishesTransforms) out.push_back(f->transform().position());
    return out;
}

}  // namespace

TEST_F(Spawner, OneSchoolPerTypeLabelledPausedFarFromTheBoat) {
    FishingScene s;
    // Types 0 and 2 get different figures and type 1 is left alone, so a spawner that ignored its
    // index or mixed up the entries would fail the checks below.
    s.defs->fishes[0].speed = {1, 2};
    s.defs->fishes[0].count = 4;
    s.defs->fishes[0].respawnTime = 0.7f;
    s.defs->fishes[2].speed = {5, 6};
    s.defs->fishes[2].count = 3;
    s.defs->fishes[2].respawnTime = 2;

    auto* fishTemplate = s.t.Create("fish template", s.templates);
    fishTemplate->tag = "Fish";
    s.t.Add<eng::CapsuleCollider>(fishTemplate)->isTrigger = true;
    // The body is a child of the template and `model` refers to it, which lets the test see
    // whether each copy's reference follows its own child.
    auto* body = s.t.Create("model", fishTemplate);
    body->transform().SetLocalPosition({0, 0.5f, 0});
    s.t.Add<game::FishController2>(fishTemplate)->model = body;

    // The cod school sits exactly at its pause distance from the boat; the
    // eel school far beyond its own.
    School cod = MakeSchool(s, *fishTemplate, 0, {20, 0, 0}, 20);
    School eel = MakeSchool(s, *fishTemplate, 2, {100, 0, 0}, 20);

    // Set up at creation with the type's figures.
    struct Expect {
        School school;
        eng::Vec2 speed;
        int count;
        float respawn;
        const char* name;
    };
    const Expect expects[] = {{cod, {1, 2}, 4, 0.7f, "Cod"}, {eel, {5, 6}, 3, 2, "Eel"}};
    for (const Expect& e : expects) {
        EXPECT_EQ(e.school.school->speed, e.speed) << e.name;
        EXPECT_EQ(e.school.school->fishesCount, e.count) << e.name;
        EXPECT_TRUE(e.school.school->initialized()) << e.name;
        ASSERT_EQ(e.school.school->fishesTransforms.size(), static_cast<size_t>(e.count)) << e.name;
        EXPECT_EQ(e.school.spawner->fish.name, e.name);
    }

    // Names, respawn times and visuals are checked only after a frame, unlike the school's own
    // figures, which are in place right after creation.
    s.Step();
    for (const Expect& e : expects) {
        for (const auto& o : e.school.school->fishesTransforms) {
            auto* fish = o->GetComponent<game::FishController2>();
            ASSERT_NE(fish, nullptr);
            EXPECT_EQ(fish->name, e.name);
            EXPECT_FLOAT_EQ(fish->respawnTime, e.respawn);
            EXPECT_EQ(fish->visual.get(), s.visualTemplate);
            ASSERT_TRUE(fish->model);
            EXPECT_EQ(fish->model->transform().parent(), &o->transform()) << "each fish has its own body";
        }
    }
    EXPECT_TRUE(cod.school->enabled()) << "at exactly the distance it runs";
    EXPECT_FALSE(eel.school->enabled());

    // Both snapshots span the same ten steps, so the eels standing still cannot be put down to a
    // world that did not advance.
    const std::vector<Vec3> codBefore = Positions(*cod.school);
    const std::vector<Vec3> eelBefore = Positions(*eel.school);
    s.Step(10);
    EXPECT_NE(Positions(*cod.school), codBefore);
    EXPECT_EQ(Positions(*eel.school), eelBefore) << "paused";

    // A paused school's fish can still be caught.
    FishingScene::Unlock("Eel");
    // Unlocking changes the stored state only; the fish states have to be refreshed before the eel
    // counts as catchable.
    s.states->UpdateStates();
    auto* caught = eel.school->fishesTransforms[1]->GetComponent<game::FishController2>();
    // The fish is carried to the boat by hand, since its paused school will not move it. The catch
    // must therefore come from the fish itself and not from the school's update.
    caught->transform().SetPosition({0, 0, 0});
    s.Step();
    EXPECT_TRUE(caught->catched);
    EXPECT_EQ(FishingScene::Stored("Eel"), 1);

    // The boat comes near: the eel school resumes, the cod school pauses.
    s.ship->transform().SetPosition({85, 0, 0});
    // With the boat at x = 85 the eels at 100 are 15 away, inside their pause distance of 20,
    // while the cod at 20 are 65 away.
    s.ship->dockPosition = {85, 0, 0};
    s.Step();
    EXPECT_TRUE(eel.school->enabled());
    EXPECT_FALSE(cod.school->enabled());
    // Taken after the step that resumes the school, so the comparison with the older `eelBefore`
    // is avoided: the caught fish was moved by hand since then.
    const std::vector<Vec3> eelPaused = Positions(*eel.school);
    s.Step(10);
    EXPECT_NE(Positions(*eel.school), eelPaused);
}
