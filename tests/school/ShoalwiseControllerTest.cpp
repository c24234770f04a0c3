// Set-up, anchor motion and the frame driver of a school.
#include <gtest/gtest.h>

#include <set>

#include "SchoolTestUtil.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/random/Random.h"
#include "platform/scene/SceneFile.h"
#include "platform/threads/Threads.h"

namespace {

using namespace schooltest;
using eng::Vec3;
using game::FlockRenderingMode;
using game::ShoalwiseController;
using testsupport::TestWorld;

// Length of one 60 Hz frame in seconds. Tests that need round numbers step by 0.02 s instead.
constexpr float kFrame = 1.0f / 60.0f;

// The set-up draws from the random generator, so one path proves little. Forty seeds give forty
// different schools, each in a world of its own.
TEST(ShoalwiseSetUp, PathsHaveTwoToFourPointsInsideTheVolume) {
    std::set<size_t> lengths;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Must come before MakeSchool: the path is drawn while the object is switched on, so a
        // later seed would leave it to whatever state the generator was in.
        eng::Random::InitState(seed);
        TestWorld t;
        ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController&) {}, {10, -4, 3});
        lengths.insert(s->path().size());
        for (Vec3 p : s->path()) {
            // The volume is centred on the school, not on the world's origin: at (10, -4, 3) with
            // half extents 12.5, 10 and 12.5, x may run from -2.5 to 22.5 and y from -14 to 6.
            EXPECT_LE(std::abs(p.x - 10), 12.5f);
            EXPECT_LE(std::abs(p.y + 4), 10.0f);
            EXPECT_LE(std::abs(p.z - 3), 12.5f);
        }
        // No frame has run yet, so the anchor still stands exactly on the first point and can be
        // compared without a tolerance.
        EXPECT_EQ(s->groupAnchor, s->path()[0]);
        EXPECT_EQ(s->pathIndex(), 0);
    }
    // Comparing the whole set checks two things: no length falls outside 2 to 4, and each of the
    // three really turns up within the forty seeds.
    EXPECT_EQ(lengths, (std::set<size_t>{2, 3, 4}));
}

// The school stands at height 7 and depth 5. A fish that took over the school's position would
// show 7 or 5 on the axis where 0 is expected.
TEST(ShoalwiseSetUp, FishStartOnTheirPlaneWhateverTheSchoolsHeight) {
    for (auto axis : {game::FishMovementAxis::XZ, game::FishMovementAxis::XY}) {
        TestWorld t;
        ShoalwiseController* s = MakeSchool(
            t, [&](ShoalwiseController& c) { c.FishMovementAxis = axis; }, {0, 7, 5});
        // The configure function sets only the axis, so 30 is the default count. The assertion
        // also keeps the loop below from passing on an empty school.
        ASSERT_EQ(s->fishesData.size(), 30u);
        for (const FishData& f : s->fishesData) {
            // XZ swimmers keep y at zero and XY swimmers keep z at zero.
            EXPECT_EQ(axis == game::FishMovementAxis::XZ ? f.position.y : f.position.z, 0.0f);
            for (float e : {f.velocity.x, f.velocity.y, f.velocity.z}) {  // Euler angles, [0, 360)
                EXPECT_GE(e, 0.0f);
                EXPECT_LT(e, 360.0f);
            }
        }
    }
}

// The school itself stays at the origin while the boat is elsewhere, so the two places the anchor
// can take its position from are easy to tell apart.
TEST(ShoalwiseSetUp, FollowingATargetDrawsNoPathAndStartsAtTheTarget) {
    TestWorld t;
    eng::GameObject* boat = t.Create("Boat");
    boat->transform().SetPosition({4, 1, -6});
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
        c.followTarget = true;
        c.target = boat;
    });
    EXPECT_TRUE(s->path().empty());
    EXPECT_EQ(s->groupAnchor, Vec3(4, 1, -6));
    // With the target gone the anchor goes to the school itself, not its last place.
    t.world().Destroy(boat);
    t.Step(kFrame, 2);
    // MakeSchool got no position, so the school's own place is the origin. An anchor left behind
    // would still read (4, 1, -6).
    EXPECT_EQ(s->groupAnchor, Vec3(0, 0, 0));
}

// The list keeps one placeholder record, so its size can't be used as the number of obstacles.
// Type 0 doesn't mark the placeholder either, because a real box has that type too; only
// collisionRecordCount tells them apart.
TEST(ShoalwiseSetUp, NoCollidersMeansOneZeroedObstacleThatCountsForNothing) {
    TestWorld t;
    ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController&) {});
    ASSERT_EQ(s->collisionRecords().size(), 1u);
    EXPECT_EQ(s->collisionRecords()[0].type, 0);
    EXPECT_EQ(s->collisionRecords()[0].size, Vec3(0, 0, 0));
    EXPECT_EQ(s->collisionRecordCount(), 0);
}

TEST(ShoalwiseAnchor, RecalculatePointsDrawsANewPathAtTheEndOrStopsAtTheLastPoint) {
    for (bool recalculate : {false, true}) {
        SCOPED_TRACE(recalculate);
        // Both passes begin from the same generator state, so they differ in the recalculatePoints
        // flag alone.
        eng::Random::InitState(9);
        TestWorld t;
        // At 50 per second and 0.02 s frames the anchor reaches its goal every frame.
        ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
            // Speed times frame time is 50 * 0.02 = 1, the whole way to the goal in one frame.
            c.groupAreaSpeed = 50;
            c.recalculatePoints = recalculate;
            c.fishesCount = 4;
        });
        // Kept as a separate copy, so that a path redrawn during the frames can't change the value
        // it is compared with.
        const std::vector<Vec3> first = s->path();
        // A path has at most four points and the anchor takes one a frame, so twelve frames are
        // enough to reach the end and go on past it.
        for (int frame = 0; frame < 12; ++frame) t.Step(0.02f);
        if (recalculate) {
            EXPECT_NE(s->path(), first);
        } else {
            EXPECT_EQ(s->path(), first);
            // The index stops on the last point and doesn't wrap to 0: a path of four points ends
            // at index 3.
            EXPECT_EQ(s->pathIndex(), static_cast<int>(first.size()) - 1);
            EXPECT_LT((s->groupAnchor - first.back()).magnitude(), 1e-4f);
        }
    }
}

// Each axis is limited by itself. The target at (100, -100, 0) gives 12.5 on x, -10 on y and an
// untouched 0 on z, which are the half extents of a volume around the origin.
TEST(ShoalwiseAnchor, TheAnchorStaysInsideTheSwimmingVolume) {
    TestWorld t;
    eng::GameObject* far = t.Create("Far");
    far->transform().SetPosition({100, -100, 0});
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
        c.followTarget = true;
        c.target = far;
        c.groupAreaSpeed = 50;
    });
    t.Step(0.02f, 3);
    EXPECT_EQ(s->groupAnchor, Vec3(12.5f, -10, 0));
}

TEST(ShoalwiseDriver, ACountChangeRecreatesTheSchoolAtMostEveryPointSixSeconds) {
    TestWorld t;
    ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController& c) { c.fishesCount = 10; });
    // Two seconds are well past the 0.6 s spacing, so nothing holds back the first change of the
    // count.
    t.StepSeconds(2.0f, 0.02f);
    s->fishesCount = 12;
    t.Step(0.02f);
    EXPECT_EQ(s->fishesData.size(), 12u) << "long after set-up: the next frame re-creates";
    const float recreated = t.time();
    s->fishesCount = 15;
    // With 0.02 s frames the last check falls close to 0.58 s, just short of the limit. The count
    // has asked for 15 since the start, so each frame on the way must still show 12.
    while (t.time() < recreated + 0.58f) {
        t.Step(0.02f);
        ASSERT_EQ(s->fishesData.size(), 12u) << "at " << t.time() - recreated << " s";
    }
    // Adding up frame times in floats can shift the deadline by a frame, so up to three more
    // frames are allowed, and the loop ends as soon as the new school is there.
    for (int frame = 0; frame < 3 && s->fishesData.size() != 15; ++frame) t.Step(0.02f);
    ASSERT_EQ(s->fishesData.size(), 15u);
    // Every fish starts again around the anchor.
    for (const FishData& f : s->fishesData) EXPECT_LE((f.position - s->groupAnchor).magnitude(), 2.0001f);
}

// Covers both the records made at set-up and their refresh. The two passes share the same scene
// and differ only in updateAtRuntime.
TEST(ShoalwiseDriver, ObstaclesFollowTheirCollidersEveryPointThreeSecondsOnlyWithUpdateAtRuntime) {
    for (bool runtime : {true, false}) {
        SCOPED_TRACE(runtime);
        TestWorld t;
        eng::GameObject* rock = t.Create("Rock");
        rock->transform().SetPosition({3, 0, 0});
        rock->transform().SetLocalScale({2, 2, 2});
        auto* sphere = rock->AddComponent<eng::SphereCollider>();
        sphere->radius = 1.5f;
        eng::GameObject* crate = t.Create("Crate");
        crate->transform().SetPosition({0, 0, 5});
        crate->transform().SetLocalScale({1, 2, 3});
        crate->transform().SetEulerAngles({0, 45, 0});  // still an axis-aligned box
        auto* box = crate->AddComponent<eng::BoxCollider>();
        box->size = {2, 1, 1};
        ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
            // Records keep the order of this list: the sphere becomes record 0 and the box record
            // 1.
            c.colliders = {sphere, box};
            c.colliderSizeOffset = 0.5f;
            c.updateAtRuntime = runtime;
        });
        ASSERT_EQ(s->collisionRecordCount(), 2);
        EXPECT_EQ(s->collisionRecords()[0].position, Vec3(3, 0, 0));
        // A sphere keeps its radius in x: 1.5 times the scale of 2 is 3. The size offset of 0.5 is
        // not added here, as it is for the box.
        EXPECT_EQ(s->collisionRecords()[0].size, Vec3(3, 0, 0));
        EXPECT_EQ(s->collisionRecords()[0].type, 1);
        // Box size times scale plus the offset, per axis: 2 * 1 + 0.5, 1 * 2 + 0.5 and 1 * 3 +
        // 0.5.
        EXPECT_EQ(s->collisionRecords()[1].size, Vec3(2.5f, 2.5f, 3.5f));
        // A box record holds its lowest corner, not its centre: (0, 0, 5) less half of the
        // enlarged size gives -1.25, -1.25 and 5 - 1.75 = 3.25.
        EXPECT_EQ(s->collisionRecords()[1].position, Vec3(-1.25f, -1.25f, 3.25f));
        EXPECT_EQ(s->collisionRecords()[1].type, 0);

        t.Step(0.02f);  // the first frame refreshes (the timer starts ended)
        // Moved right after a refresh, so the new place can't show before a full period has
        // passed.
        rock->transform().SetPosition({4, 0, 0});
        // A negative value means the move was never seen. The loop gives up after 40 frames, 0.8
        // s, which is more than two periods.
        float seen = -1;
        const float moved = t.time();
        for (int frame = 0; frame < 40 && seen < 0; ++frame) {
            t.Step(0.02f);
            if (s->collisionRecords()[0].position.x == 4) seen = t.time() - moved;
        }
        if (runtime) {
            // The lower bound rules out a refresh on each frame; the upper one leaves a few frames
            // beyond the 0.3 s period.
            EXPECT_GT(seen, 0.2f);
            EXPECT_LT(seen, 0.36f);
        } else {
            EXPECT_LT(seen, 0) << "the records of set-up stay";
        }
    }
}

TEST(ShoalwiseDriver, AMissingColliderIsReportedOnceAndDropsAllObstacles) {
    TestWorld t;
    eng::GameObject* rock = t.Create("Rock");
    auto* sphere = rock->AddComponent<eng::SphereCollider>();
    eng::ScopedLogCapture log;
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) { c.colliders = {sphere}; });
    t.world().Destroy(rock);
    // One second spans three refresh periods of 0.3 s, so an error repeated at each refresh would
    // be counted more than once.
    t.StepSeconds(1.0f);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "One of the Colliders is null!"));
    EXPECT_TRUE(s->colliders.empty());
}

// The distance starts near zero and eases towards its full value of 4. Checks at two moments pin
// the shape of the curve, and the check in each frame makes sure it never shrinks.
TEST(ShoalwiseDriver, TheNeighbourRadiusOpensSlowlyTheFirstTime) {
    TestWorld t;
    ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController& c) { c.fishesCount = 5; });
    EXPECT_EQ(s->neighbourDistanceInUse(), 0.00001f);
    float last = s->neighbourDistanceInUse();
    for (int frame = 1; frame <= 600; ++frame) {
        t.Step(kFrame);
        ASSERT_GE(s->neighbourDistanceInUse(), last);
        last = s->neighbourDistanceInUse();
        if (frame == 60) {
            // Dividing by 4 turns the distance into a share of the full value: 0.15 after 60
            // frames stands for about 0.6 units.
            EXPECT_NEAR(last / 4, 0.15f, 0.03f) << "after 1 s";
        } else if (frame == 270) {
            EXPECT_NEAR(last / 4, 0.9f, 0.03f) << "after 4.5 s";
        }
    }
    // After 600 frames, ten seconds, the value is within 0.01 of the full distance but still below
    // it.
    EXPECT_LT(last, 4.0f);
    EXPECT_GT(last, 3.99f);
}

TEST(ShoalwiseDriver, FishObjectsFollowTheirRecordsAndGoAwayOnRecreation) {
    TestWorld t;
    eng::GameObject* tmpl = t.Create("FishTemplate");
    auto profile = std::make_shared<game::FlockGfxProfile>();
    profile->objectTemplate = tmpl;
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
        c.renderingMode = FlockRenderingMode::SCENEOBJECT;
        c.gfxProfile = profile;
        c.fishesCount = 6;
    });
    ASSERT_EQ(s->fishesTransforms.size(), 6u);
    // A few frames let the records move away from set-up, so the objects have to follow them.
    t.Step(kFrame, 5);
    for (size_t i = 0; i < 6; ++i) {
        eng::GameObject* fish = s->fishesTransforms[i].get();
        ASSERT_NE(fish, nullptr);
        const FishData& f = s->fishesData[i];
        EXPECT_EQ(fish->transform().position(), f.position);
        // The direction passes through a rotation on its way to the object, so it gets a small
        // tolerance, while the position must match exactly.
        EXPECT_LT((fish->transform().forward() - f.velocity.normalized()).magnitude(), 1e-3f);
        EXPECT_FLOAT_EQ(fish->transform().localScale().x, f.scale);
    }
    // Re-creation replaces the school's own list, so these references are kept to watch the old
    // objects.
    const std::vector<eng::Ref<eng::GameObject>> old = s->fishesTransforms;
    s->fishesCount = 3;
    // This first change is taken on the next frame, though set-up was only five frames ago: the
    // 0.6 s spacing lies between re-creations.
    t.Step(kFrame);
    EXPECT_EQ(s->fishesTransforms.size(), 3u);
    for (const auto& fish : old) {
        ASSERT_TRUE(fish);
        EXPECT_FALSE(fish->activeSelf()) << "hidden at once";
    }
    // A little longer than the 0.3 s delay. The references then turn false because their objects
    // are gone.
    t.StepSeconds(0.35f, kFrame);
    for (const auto& fish : old) EXPECT_FALSE(fish) << "destroyed 0.3 s later";
}

TEST(ShoalwiseDriver, APredatorDestroyedAfterSetUpIsLeftOut) {
    // The same seeded school twice: once with a predator found at set-up and
    // destroyed before the first step, once with none. Both swim alike.
    auto run = [](bool withPredator) {
        eng::Random::InitState(77);
        TestWorld t;
        // The object exists in both runs, so the only difference between the two worlds is the
        // predator component.
        eng::GameObject* shark = t.Create("Shark");
        // A radius of 50 is larger than the diagonal of the swimming volume, about 41, so a
        // predator still counted would disturb the whole school.
        if (withPredator) shark->AddComponent<game::FlockPredator>()->fleeRadius = 50;
        ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController& c) { c.fishesCount = 40; });
        // The school is switched off for the frame after the destruction, so no fish takes a step
        // before the predator is gone.
        s->SetEnabled(false);
        t.world().Destroy(shark);
        t.Step(kFrame);
        s->SetEnabled(true);
        t.Step(kFrame, 30);
        return s->fishesData;
    };
    // Bitwise equality works because both runs draw the same random numbers from the same seed; a
    // single extra draw or a tiny push would show.
    EXPECT_TRUE(SameBits(run(true), run(false)));
}

TEST(ShoalwiseDriver, ADisabledSchoolDoesNothing) {
    TestWorld t;
    ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController& c) { c.fishesCount = 8; });
    // The school swims first, so that standing still afterwards is the effect of switching it off.
    t.Step(kFrame, 3);
    const std::vector<FishData> before = s->fishesData;
    const Vec3 anchor = s->groupAnchor;
    s->SetEnabled(false);
    t.Step(kFrame, 10);
    EXPECT_TRUE(SameBits(before, s->fishesData));
    EXPECT_EQ(s->groupAnchor, anchor);
}

}  // namespace

namespace {

// Without threads (the browser build) a school set to the background worker
// steps on the main thread as the CPU mode does: no worker, and its fish move.
TEST(ShoalwiseScene, WithoutThreadsTheWorkerModeRunsAsTheCpuMode) {
    const char* scene = R"({
      "objects": [
        { "id": "school", "components": [ { "type": "ShoalwiseController", "fields": {
            "FishMovementAxis": "XZ", "renderingMode": "SCENEOBJECT", "computationMode": "CPU_AND_ONE_THREAD",
            "fishesCount": 8, "gfxProfile": { "objectTemplate": "fish" } } } ] }
      ],
      "templates": [ { "id": "fish", "name": "Fish" } ]
    })";
    // The switch holds for the whole process, so it is set before the world and its school exist,
    // and set back after the inner block has destroyed them.
    eng::Threads::SetAvailable(false);
    {
        eng::ScopedLogCapture log;
        TestWorld t;
        eng::BuildSceneObjects(t.world(), eng::ParseJson(scene, "school.json"), "school.json");
        auto* s = t.world().FindObjectOfType<ShoalwiseController>();
        ASSERT_NE(s, nullptr);
        // The component's own field is changed from the mode the scene asked for, so code that
        // reads it later sees the mode really in use.
        EXPECT_EQ(s->computationMode, game::FlockComputationMode::CPU);
        EXPECT_EQ(s->worker(), nullptr);
        ASSERT_EQ(s->fishesTransforms.size(), 8u);
        const Vec3 before = s->fishesTransforms[0]->transform().position();
        t.Step(0.02f, 10);
        EXPECT_NE(s->fishesTransforms[0]->transform().position(), before);
    }
    eng::Threads::SetAvailable(true);
}

// A school as a scene file writes it: modes by name, the profile inline with
// its template, obstacles and target by reference.
TEST(ShoalwiseScene, ASchoolLoadsFromASceneFile) {
    const char* scene = R"({
      "objects": [
        { "id": "rock", "position": [3, 0, 0], "components": [ { "type": "SphereCollider", "fields": { "radius": 2 } } ] },
        { "id": "boat", "position": [1, 2, 3] },
        { "id": "school", "components": [ { "type": "ShoalwiseController", "fields": {
            "FishMovementAxis": "XZ", "renderingMode": "SCENEOBJECT", "computationMode": "CPU_AND_ONE_THREAD",
            "fishesCount": 12, "speed": [1, 2], "targetPointsAmount": [3, 4], "followTarget": true, "target": "boat",
            "gfxProfile": { "objectTemplate": "fish", "shadowCasting": "TwoSided", "receiveShadows": false },
            "colliders": ["rock"] } } ] }
      ],
      "templates": [ { "id": "fish", "name": "Fish" } ]
    })";
    TestWorld t;
    eng::BuildSceneObjects(t.world(), eng::ParseJson(scene, "school.json"), "school.json");
    auto* s = t.world().FindObjectOfType<ShoalwiseController>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FishMovementAxis, game::FishMovementAxis::XZ);
    EXPECT_EQ(s->computationMode, game::FlockComputationMode::CPU_AND_ONE_THREAD);
    ASSERT_TRUE(s->gfxProfile);
    EXPECT_EQ(s->gfxProfile->shadowCasting, game::ShadowCastingMode::TwoSided);
    EXPECT_FALSE(s->gfxProfile->receiveShadows);
    // Set up at creation from the loaded fields.
    EXPECT_TRUE(s->initialized());
    // The anchor sits at the boat's position without a single frame having run, so the target
    // reference was already resolved when set-up used it.
    EXPECT_EQ(s->groupAnchor, Vec3(1, 2, 3));
    ASSERT_EQ(s->fishesTransforms.size(), 12u);
    EXPECT_EQ(s->fishesTransforms[0]->name, "Fish");
    EXPECT_EQ(s->collisionRecordCount(), 1);
    EXPECT_EQ(s->collisionRecords()[0].type, 1);
    for (const FishData& f : s->fishesData) {
        // The boat's height of 2 goes to the anchor only; the fish stay on their plane.
        EXPECT_EQ(f.position.y, 0.0f);
        EXPECT_GE(f.speed, 1.0f);
        EXPECT_LE(f.speed, 2.0f);
    }
}

}  // namespace
