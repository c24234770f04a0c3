// The real school step gives the reference step's bits in every phase of a
// school's life, and a seeded run of a whole school stays what it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SchoolTestUtil.h"
#include "platform/random/Random.h"

namespace {

using namespace schooltest;
using eng::Vec3;
using game::CollisionArea;
using game::FishMovementAxis;
using game::PredatorData;

struct Scenario {
    int fish;
    int frames;
    FishMovementAxis axis;
};

// A school from set-up through the opening of its neighbour radius (as the
// driver ramps it at 60 frames per second) to settled, with a wandering
// anchor, obstacles and two predators; every frame the three step
// implementations must agree bit for bit.
TEST(FlockStepAgreement, RealStepMatchesTheReferenceBitForBitFromSetUpToSettled) {
    const CollisionArea obstacles[] = {
        {{1.5f, 0, 0}, {0.8f, 0, 0}, 1},   // sphere
        {{-3, -1, -1}, {1, 2, 2}, 0},      // box
        {{0, 0, 0}, {0, 0, 0}, 7},         // no obstacle
        {{0, 2.5f, 1}, {1.2f, 0, 0}, 1},   // sphere
    };
    const Scenario runs[] = {
        {1500, 600, FishMovementAxis::XYZ}, {600, 240, FishMovementAxis::XZ}, {30, 300, FishMovementAxis::XY}};
    for (const Scenario& run : runs) {
        SCOPED_TRACE(static_cast<int>(run.axis));
        std::vector<FishData> ref = SeededSchool(run.fish, 11);
        std::vector<FishData> four = ref, eight = ref;
        game::FlockStep step4, step8;
        step4.SetLanes(4);
        step8.SetLanes(8);
        FlockStepParams p = Params(run.fish, 0.00001f);
        p.axis = run.axis;
        p.obstacles = obstacles;
        p.obstacleCount = 4;
        PredatorData predators[] = {{{6, 0, 0}, 2.5f}, {{0, -5, 0}, 3}};
        p.predators = predators;
        float rate = 10, sd = 1.0f / 60.0f;
        int grid = 0, plain = 0, recomputed = 0;
        for (int frame = 0; frame < run.frames; ++frame) {
            const float a = 0.01f * static_cast<float>(frame);
            p.groupAnchor = {3 * std::cos(a), 0.5f * std::sin(2 * a), 3 * std::sin(a)};
            predators[0].position = {6 * std::cos(-a), 0, 6 * std::sin(-a)};
            game::ReferenceFlockStep::Run(p, ref);
            step4.Run(p, four);
            step8.Run(p, eight);
            ASSERT_TRUE(SameBits(ref, four)) << "4 lanes, frame " << frame << ", radius " << p.neighbourRadius;
            ASSERT_TRUE(SameBits(ref, eight)) << "8 lanes, frame " << frame << ", radius " << p.neighbourRadius;
            for (const game::FlockStep* s : {&step4, &step8}) {
                grid += s->stats().gridSearches;
                plain += s->stats().plainScans;
                recomputed += s->stats().recomputed;
            }
            p.neighbourRadius += (p.neighbourDistance - p.neighbourRadius) * std::clamp(sd / rate, 0.0f, 1.0f);
            rate += (1 - rate) * std::clamp(sd, 0.0f, 1.0f);
        }
        // Every way of picking neighbours was taken along the way (a school
        // of a few dozen fish only ever runs plainly).
        EXPECT_GT(plain, 0);
        if (run.fish > 100) {
            EXPECT_GT(grid, 0);
            EXPECT_GT(recomputed, 0);
        }
    }
}

TEST(FlockStepAgreement, NonFinitePositionsAndSpeedsRunTheReferenceRules) {
    const FlockStepParams p = Params(200, 1);
    for (int which = 0; which < 2; ++which) {
        std::vector<FishData> fish = SeededSchool(200, 5);
        if (which == 0) {
            fish[17].position.x = std::nanf("");
            fish[18].position.y = INFINITY;
        } else {
            fish[199].speed = -INFINITY;  // the last fish: the check reaches the end of the school
        }
        std::vector<FishData> ref = fish;
        game::ReferenceFlockStep::Run(p, ref);
        for (int lanes : {4, 8}) {
            SCOPED_TRACE(testing::Message() << "case " << which << ", " << lanes << " lanes");
            game::FlockStep step;
            step.SetLanes(lanes);
            std::vector<FishData> real = fish;
            step.Run(p, real);
            EXPECT_TRUE(step.stats().fellBack);
            EXPECT_TRUE(SameBits(ref, real));
        }
    }
}

// A whole school, seeded, through set-up, its anchor path, the radius ramp
// and 600 frames of the step. The value is this build's: a change means the
// school now behaves differently (or the maths library rounds differently).
TEST(FlockStepAgreement, SeededSixHundredFrameRunHasItsGoldenHash) {
    eng::Random::InitState(20240611);
    testsupport::TestWorld t;
    game::ShoalwiseController* school = MakeSchool(t, [](game::ShoalwiseController& s) { s.fishesCount = 300; });
    for (int frame = 0; frame < 600; ++frame) t.Step(1.0f / 60.0f);
    ASSERT_EQ(school->fishesData.size(), 300u);
    EXPECT_EQ(Hash(school->fishesData), 0xc83f993c9f8bd9deull) << std::hex << Hash(school->fishesData);
}

}  // namespace
