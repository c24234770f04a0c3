// The rules of one pass of the school step, checked on the reference step and
// on the real one (four and eight lanes).
#include <gtest/gtest.h>

#include <cmath>

#include "SchoolTestUtil.h"
#include "school/FlockMath.h"

namespace {

using namespace schooltest;
using eng::Vec3;
using game::CollisionArea;
using game::FishMovementAxis;
using game::PredatorData;

float Dist(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

// Exact equality is not asked of the headings, only agreement within 1e-6. A neighbour picked up
// by mistake would add its own pull and move the heading away from the plain direction to the
// anchor.
TEST(FlockStepRules, RightAfterInitNoFishHasANeighbourAndEveryFishHeadsForTheAnchor) {
    // 200 fish packed a millimetre apart: far closer than the opened radius,
    // far wider than the closed one.
    std::vector<FishData> fish;
    // The index is laid out in base 7, so no two fish share a point. Fish 100, for example, has
    // 100 % 7 = 2, 14 % 7 = 0 and 100 / 49 = 2, and lands at (0.002, 0, 0.002).
    for (int i = 0; i < 200; ++i)
        fish.push_back(Fish({0.001f * static_cast<float>(i % 7), 0.001f * static_cast<float>(i / 7 % 7),
                             0.001f * static_cast<float>(i / 49)},
                            {1, 2, 3}, 3, 1e6f));  // turns at once: the heading is the new direction
    FlockStepParams p = Params(200, 0.00001f);
    p.groupAnchor = {5, -2, 1};
    for (Impl impl : kImpls) {
        SCOPED_TRACE(Name(impl));
        std::vector<FishData> out = Step(impl, p, fish);
        for (size_t i = 0; i < fish.size(); ++i) {
            // The wanted heading comes from the position before the step, because a fish picks its
            // direction first and moves along it afterwards.
            const Vec3 want = game::FlockMath::Normalize(p.groupAnchor - fish[i].position);
            ASSERT_LT(Dist(out[i].velocity, want), 1e-6f) << "fish " << i;
        }
    }
}

// Fish 0 at the origin and six more inside the radius; fish 0 is stepped
// first, so it sees the others as they were. `at` is the index of the first
// of the six (the fish between are far away), to cover the run from index 0
// and the grid.
std::vector<FishData> SixAround(int at, int count) {
    // `at` must be at least 1 and at + 5 below `count`: a lower value would overwrite fish 0, a
    // higher one would write past the end.
    std::vector<FishData> fish;
    for (int i = 0; i < count; ++i) fish.push_back(Fish({100.0f + static_cast<float>(i), 50, 0}, {0, 0, 1}));
    fish[0] = Fish({0, 0, 0}, {0, 0, 1});
    // All six lie inside the radius of 4 that the caller uses; the farthest, (2, 2, 0), is about
    // 2.83 from fish 0. Their velocities differ too, so exchanging one neighbour for another shows
    // in the result.
    const Vec3 near[6] = {{1, 0, 0}, {0, 1.5f, 0}, {0, 0, -1}, {-0.5f, 0.5f, 0}, {2, 2, 0}, {0, -2, 1}};
    for (int k = 0; k < 6; ++k)
        fish[static_cast<size_t>(at + k)] = Fish(near[k], {static_cast<float>(k), 1, 0});
    return fish;
}

TEST(FlockStepRules, AFishUsesTheFirstFourInsideTheRadiusByIndexNotTheNearest) {
    for (int at : {1, 150}) {
        const int count = at == 1 ? 7 : 200;
        SCOPED_TRACE(at == 1 ? "neighbours first" : "neighbours far down the list");
        const FlockStepParams p = Params(count, 4);
        for (Impl impl : kImpls) {
            SCOPED_TRACE(Name(impl));
            const std::vector<FishData> all = SixAround(at, count);
            // Only fish 0 is compared. `all` stays unchanged, so both variants below start from
            // the same school as this baseline.
            const FishData base = Step(impl, p, all)[0];

            std::vector<FishData> lastTwoGone = all;  // the 5th and 6th (the nearest-but-later) moved away
            lastTwoGone[static_cast<size_t>(at + 4)].position = {-90, 40, 0};
            lastTwoGone[static_cast<size_t>(at + 5)].position = {-80, 40, 0};
            EXPECT_TRUE(SameBits({&base, 1}, {&Step(impl, p, lastTwoGone)[0], 1})) << "the 5th and 6th are not used";

            // With the second gone, fish 0 still has four neighbours, but they are the 1st, 3rd,
            // 4th and 5th of the six. The changed bits show that the search goes on past a miss
            // until it has four.
            std::vector<FishData> secondGone = all;  // now the 5th becomes the fourth
            secondGone[static_cast<size_t>(at + 1)].position = {-90, 40, 0};
            EXPECT_FALSE(SameBits({&base, 1}, {&Step(impl, p, secondGone)[0], 1}));
        }
    }
}

// One row of the edge table. `counts` is true when the thing under test must change fish 0's
// result compared with the same fish left alone.
struct BoundaryCase {
    const char* what;
    CollisionArea obstacle;  // type -1: none
    PredatorData predator;   // radius 0: none
    Vec3 other;              // a second fish
    float radius;            // ramped neighbour radius
    bool counts;             // the obstacle, predator or neighbour changes the result
};

TEST(FlockStepRules, BoundariesOfObstaclesPredatorsAndNeighbours) {
    const Vec3 far{50, 50, 50};
    // Obstacles include their surface, while the flee and neighbour radii exclude theirs. From (2,
    // 0, 0) the sphere of radius 2 is touched exactly, the predator at x = 5 is exactly 3 away and
    // the second fish at x = 2.5 exactly 0.5. A box is given by its low corner and size, so the
    // one at x = 2 spans 2 to 4 and has a face on the fish.
    const BoundaryCase cases[] = {
        {"look-ahead point on a sphere's surface", {{0, 0, 0}, {2, 0, 0}, 1}, {}, far, 1, true},
        {"just outside a sphere", {{0, 0, 0}, {1.99f, 0, 0}, 1}, {}, far, 1, false},
        {"look-ahead point on a box face", {{2, -1, -1}, {2, 2, 2}, 0}, {}, far, 1, true},
        {"just outside a box", {{2.001f, -1, -1}, {2, 2, 2}, 0}, {}, far, 1, false},
        {"exactly at the flee radius", {{}, {}, -1}, {{5, 0, 0}, 3}, far, 1, false},
        {"inside the flee radius", {{}, {}, -1}, {{5, 0, 0}, 3.001f}, far, 1, true},
        {"exactly at the neighbour radius", {{}, {}, -1}, {}, {2.5f, 0, 0}, 0.5f, false},
        {"inside the neighbour radius", {{}, {}, -1}, {}, {2.5f, 0, 0}, 0.5001f, true},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The fish sits at (2, 0, 0); with no look-ahead its look-ahead point is itself.
        const std::vector<FishData> fish = {Fish({2, 0, 0}, {0, 0, 1}), Fish(c.other, {1, 1, 0})};
        FlockStepParams with = Params(2, c.radius);
        with.lookAheadSteps = 0;
        // Straight ahead of the fish, so the pull of the anchor alone does not turn it and a
        // difference comes from the row's own subject.
        with.groupAnchor = {2, 0, 10};
        // The copy is taken before the obstacle and predator are added, which keeps it free of
        // both. Moving the second fish far off in `alone` takes the neighbour out of the baseline
        // as well.
        FlockStepParams without = with;
        std::vector<FishData> alone = fish;
        alone[1].position = far;
        if (c.obstacle.type >= 0) {
            // The span and the count are separate fields and both have to be set; predators carry
            // their number in the span alone.
            with.obstacles = {&c.obstacle, 1};
            with.obstacleCount = 1;
        }
        if (c.predator.radius > 0) with.predators = {&c.predator, 1};
        for (Impl impl : kImpls) {
            SCOPED_TRACE(Name(impl));
            const FishData a = Step(impl, with, fish)[0];
            const FishData b = Step(impl, without, alone)[0];
            EXPECT_EQ(!SameBits({&a, 1}, {&b, 1}), c.counts);
        }
    }
}

TEST(FlockStepRules, TwoObstaclesHitAtOnceGiveAnAvoidanceOfForceNotTwice) {
    // The fish at the origin is 1 from the centre of a sphere of radius 5, well inside it, and is
    // pushed toward negative x.
    const CollisionArea sphere{{1, 0, 0}, {5, 0, 0}, 1};
    const CollisionArea two[] = {sphere, sphere};
    const std::vector<FishData> fish = {Fish({0, 0, 0}, {0, 0, 1}, 3, 1e6f)};
    FlockStepParams p = Params(1, 1);
    p.groupAnchor = {0, 0, 10};
    p.lookAheadSteps = 0;
    FlockStepParams once = p, twice = p;
    once.obstacles = {two, 1};
    once.obstacleCount = 1;
    twice.obstacles = two;
    twice.obstacleCount = 2;
    for (Impl impl : kImpls) {
        SCOPED_TRACE(Name(impl));
        const Vec3 a = Step(impl, once, fish)[0].velocity;
        const Vec3 b = Step(impl, twice, fish)[0].velocity;
        // Away from the sphere (length force 20) plus toward the anchor (1).
        EXPECT_LT(Dist(a, game::FlockMath::Normalize({-20, 0, 1})), 1e-5f);
        // Were the two forces added, the heading would be that of (-40, 0, 1), about 0.025 away
        // from `a` and far beyond this tolerance.
        EXPECT_LT(Dist(a, b), 1e-5f);
    }
}

// With a zero delta nothing may turn or travel, yet the pass still normalises the heading and
// still puts the fish on its plane.
TEST(FlockStepRules, WithNoTimeStepFishKeepTheirPlaceAndTheirOldHeading) {
    for (FishMovementAxis axis : {FishMovementAxis::XYZ, FishMovementAxis::XZ, FishMovementAxis::XY}) {
        SCOPED_TRACE(static_cast<int>(axis));
        std::vector<FishData> fish = SeededSchool(120, 7);
        FlockStepParams p = Params(120, 1);
        p.deltaTime = 0;
        p.axis = axis;
        for (Impl impl : kImpls) {
            SCOPED_TRACE(Name(impl));
            const std::vector<FishData> out = Step(impl, p, fish);
            for (size_t i = 0; i < fish.size(); ++i) {
                Vec3 onPlane = fish[i].position;
                // Flattening does not depend on the delta, so the coordinate off the plane becomes
                // 0 even though no time passes.
                if (axis == FishMovementAxis::XZ) onPlane.y = 0;
                if (axis == FishMovementAxis::XY) onPlane.z = 0;
                ASSERT_EQ(out[i].position, onPlane) << "fish " << i;
                ASSERT_LT(Dist(out[i].velocity, game::FlockMath::Normalize(fish[i].velocity)), 1e-6f);
            }
        }
    }
}

// The fish starts 5 off the plane and so 4 from the predator, outside its radius of 3; from its
// place on the plane it is only 1 away. The expected escape therefore needs the fish to be
// flattened before the flee test and not again after it has moved.
TEST(FlockStepRules, APlaneHoldsFishUnlessAPredatorChasesThemOffIt) {
    const PredatorData above{{0, 1, 0}, 3};
    const PredatorData behind{{0, 0, 1}, 3};
    struct Case {
        FishMovementAxis axis;
        const PredatorData* predator;
        bool onPlane;
    } cases[] = {
        {FishMovementAxis::XZ, nullptr, true},
        {FishMovementAxis::XZ, &above, false},
        {FishMovementAxis::XY, nullptr, true},
        {FishMovementAxis::XY, &behind, false},
    };
    for (const Case& c : cases) {
        // Off the plane to begin with, heading along it.
        const Vec3 start = c.axis == FishMovementAxis::XZ ? Vec3{0, 5, 0} : Vec3{0, 0, 5};
        const Vec3 heading = c.axis == FishMovementAxis::XZ ? Vec3{1, 0, 0} : Vec3{1, 0, 0};
        const std::vector<FishData> fish = {Fish(start, heading)};
        FlockStepParams p = Params(1, 1);
        p.axis = c.axis;
        p.groupAnchor = {3, 0, 0};
        if (c.predator) p.predators = {c.predator, 1};
        for (Impl impl : kImpls) {
            SCOPED_TRACE(Name(impl));
            const Vec3 at = Step(impl, p, fish)[0].position;
            const float off = c.axis == FishMovementAxis::XZ ? at.y : at.z;
            // The comparison with zero is exact: a held fish is set onto the plane, not merely
            // steered close to it.
            EXPECT_EQ(off == 0.0f, c.onPlane) << off;
        }
    }
}

TEST(FlockStepRules, TwoFishAtTheSamePointSkipTheirSeparationInsteadOfDividingByZero) {
    std::vector<FishData> fish = SeededSchool(150, 3);
    // The offset between any two of these fish has zero length, so normalising it or dividing by
    // its length would give NaN. Two are adjacent in the list and one is far down it.
    fish[10].position = fish[11].position = fish[140].position = {0.25f, 0.5f, -0.25f};
    const FlockStepParams p = Params(150, 1);
    for (Impl impl : kImpls) {
        SCOPED_TRACE(Name(impl));
        // The whole school is checked, not just the three, because a NaN in one fish can pass to
        // others that read it as a neighbour.
        for (const FishData& f : Step(impl, p, fish)) {
            ASSERT_TRUE(std::isfinite(f.position.x) && std::isfinite(f.position.y) && std::isfinite(f.position.z));
            ASSERT_TRUE(std::isfinite(f.velocity.x) && std::isfinite(f.velocity.y) && std::isfinite(f.velocity.z));
        }
    }
}

// The threshold t is the smallest float whose rounded root reaches r, so testing a squared
// distance with d2 < t decides just as sqrt(d2) < r does, without the root. For r = 4 it is 16:
// the root of 16 is 4, and the next float below has a root under 4. A plainly rounded r * r could
// miss that point by a step.
TEST(FlockStepRules, TheSquaredThresholdDecidesExactlyAsTheRoundedRootDoes) {
    for (float r : {0.00001f, 0.3f, 1.0f, 4.0f, 3.9998f, 1234.5f}) {
        const float t = game::FlockStep::SquaredThreshold(r);
        EXPECT_LT(std::sqrt(std::nextafter(t, 0.0f)), r) << r;
        EXPECT_GE(std::sqrt(t), r) << r;
    }
    // No squared distance is below 0, so a radius of zero finds no neighbours. NaN gives the same
    // answer, matching a comparison with NaN, which is false for every distance.
    EXPECT_EQ(game::FlockStep::SquaredThreshold(0), 0.0f);
    EXPECT_EQ(game::FlockStep::SquaredThreshold(std::nanf("")), 0.0f);
}

}  // namespace
