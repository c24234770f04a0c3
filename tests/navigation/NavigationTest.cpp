// A sea plane with box islands: agents go around islands, re-plan after a
// rebuild, and leave the transform alone while disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurface.h"
#include "support/TestWorld.h"

using eng::NavMeshAgent;
using eng::NavMeshObstacle;
using eng::NavMeshPathStatus;
using eng::NavMeshSurface;
using eng::Vec3;

namespace {

struct Island {
    Vec3 center;
    Vec3 size;
    // Inside the footprint (x-z), with no margin.
    bool Contains(Vec3 p) const {
        return std::fabs(p.x - center.x) < size.x * 0.5f && std::fabs(p.z - center.z) < size.z * 0.5f;
    }
};

float PathLength(Vec3 from, const std::vector<Vec3>& corners) {
    float d = 0;
    for (const Vec3& c : corners) {
        d += Vec3::Distance(from, c);
        from = c;
    }
    return d;
}

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* sea = t.Create("Sea");
        surface = t.Add<NavMeshSurface>(sea);
        surface->size = {40, 40};
        // Islands on their own layer too, to show that layer obstacles and
        // obstacle components both carve.
        surface->obstacleLayer = 8;
    }

    eng::GameObject* AddIsland(const Island& island, bool asComponent = true) {
        auto* o = t.Create("Island");
        o->transform().SetPosition(island.center);
        if (asComponent) {
            auto* obstacle = t.Add<NavMeshObstacle>(o);
            obstacle->size = island.size;
        } else {
            o->layer = 8;
            o->transform().SetLocalScale(island.size);
        }
        return o;
    }

    NavMeshAgent* AddAgent(Vec3 at) {
        auto* boat = t.Create("Boat");
        boat->transform().SetPosition(at);
        return t.Add<NavMeshAgent>(boat);
    }

    // Steps until the agent stops following a path (or `limit` seconds),
    // checking the invariants of every frame.
    void RunToEnd(NavMeshAgent& agent, const std::vector<Island>& avoid, float limit = 30) {
        const float dt = 0.02f;
        Vec3 last = agent.transform().position();
        eng::Quat lastRot = agent.transform().rotation();
        for (float time = 0; time < limit && agent.hasPath(); time += dt) {
            t.Step(dt);
            Vec3 p = agent.transform().position();
            for (const Island& i : avoid) ASSERT_FALSE(i.Contains(p)) << "inside an island at " << p.x << ", " << p.z;
            ASSERT_LE(Vec3::Distance(p, last), agent.speed * dt + 1e-4f);
            ASSERT_LE(eng::Quat::Angle(lastRot, agent.transform().rotation()), agent.angularSpeed * dt + 0.01f);
            last = p;
            lastRot = agent.transform().rotation();
        }
    }

    testsupport::TestWorld t;
    NavMeshSurface* surface = nullptr;
};

const Island kMiddle{{0, 0, 0}, {6, 4, 6}};
const Island kEast{{12, 0, 8}, {4, 6, 8}};

TEST_F(NavigationTest, AgentGoesAroundAnIslandToTheFarSide) {
    AddIsland(kMiddle);
    AddIsland(kEast, /*asComponent=*/false);
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_GT(surface->polygonCount(), 0);

    struct Case {
        float stoppingDistance;
    };
    for (Case c : {Case{0.0f}, Case{2.0f}}) {
        SCOPED_TRACE(c.stoppingDistance);
        auto* agent = AddAgent({0, 0, -10});
        agent->stoppingDistance = c.stoppingDistance;
        const Vec3 goal{0, 0, 10};
        ASSERT_TRUE(agent->SetDestination(goal));
        EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
        // Around the island: longer than the straight line.
        EXPECT_GT(agent->remainingDistance(), 20.5f);

        RunToEnd(*agent, {kMiddle, kEast});
        EXPECT_FALSE(agent->hasPath());
        EXPECT_EQ(agent->velocity(), Vec3::zero());
        const float left = FlatDistance(agent->transform().position(), goal);
        EXPECT_NEAR(left, c.stoppingDistance, 0.05f);
        EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.05f);
        t.world().Destroy(&agent->gameObject());
        t.Step();
    }
}

TEST_F(NavigationTest, RebuildAfterAddingAnIslandChangesThePath) {
    ASSERT_TRUE(surface->BuildNavMesh());
    const Vec3 from{-10, 0, 0}, to{10, 0, 0};
    std::vector<Vec3> before, after;
    ASSERT_EQ(surface->CalculatePath(from, to, {2, 2, 2}, before), NavMeshPathStatus::Complete);
    EXPECT_NEAR(PathLength(from, before), 20.0f, 0.01f);

    AddIsland(kMiddle);
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_EQ(surface->CalculatePath(from, to, {2, 2, 2}, after), NavMeshPathStatus::Complete);
    EXPECT_GT(PathLength(from, after), 20.5f);
    for (size_t i = 1; i < after.size(); ++i)
        for (int k = 0; k <= 10; ++k)
            EXPECT_FALSE(kMiddle.Contains(Vec3::Lerp(after[i - 1], after[i], static_cast<float>(k) / 10)));

    // Walled in all round, the far side is cut off: a partial path.
    AddIsland({{6, 0, 0}, {2, 4, 40}});
    ASSERT_TRUE(surface->BuildNavMesh());
    ASSERT_EQ(surface->CalculatePath(from, to, {2, 2, 2}, after), NavMeshPathStatus::Partial);
    EXPECT_LT(after.back().x, 5.0f);
}

TEST_F(NavigationTest, RebuildWhileUnderWayKeepsGoingOnTheNewMesh) {
    ASSERT_TRUE(surface->BuildNavMesh());
    auto* agent = AddAgent({-10, 0, 0});
    const Vec3 goal{10, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));
    t.StepSeconds(1.0f);
    ASSERT_TRUE(agent->hasPath());
    const float x = agent->transform().position().x;
    EXPECT_GT(x, -9.0f);
    ASSERT_LT(x, kMiddle.center.x - kMiddle.size.x * 0.5f - 1.0f) << "the island must still be ahead";

    AddIsland(kMiddle);
    ASSERT_TRUE(surface->BuildNavMesh());
    t.Step();
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance() + FlatDistance(agent->transform().position(), {x, 0, 0}),
              Vec3::Distance({x, 0, 0}, goal) + 0.5f)
        << "re-planned around the new island";

    RunToEnd(*agent, {kMiddle});
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(FlatDistance(agent->transform().position(), goal), 0.0f, 0.05f);
}

TEST_F(NavigationTest, WarpPlacesOnTheMeshAndPlansOnFromThere) {
    AddIsland(kMiddle);
    ASSERT_TRUE(surface->BuildNavMesh());
    auto* agent = AddAgent({-10, 0, -10});
    const Vec3 goal{10, 0, 10};
    ASSERT_TRUE(agent->SetDestination(goal));
    t.StepSeconds(0.5f);
    // Inside the island: put on the nearest walkable point instead.
    EXPECT_TRUE(agent->Warp({0, 0, 2.5f}));
    const Vec3 p = agent->transform().position();
    EXPECT_FALSE(kMiddle.Contains(p));
    EXPECT_NEAR(p.z, 4.0f, 0.3f) << "the nearest edge, a radius off the north shore";
    EXPECT_EQ(agent->velocity(), Vec3::zero());
    EXPECT_NEAR(agent->remainingDistance(), Vec3::Distance(p, goal), 0.5f);
    RunToEnd(*agent, {kMiddle});
    EXPECT_NEAR(FlatDistance(agent->transform().position(), goal), 0.0f, 0.05f);
}

TEST_F(NavigationTest, DisabledAgentLeavesTheTransformAlone) {
    ASSERT_TRUE(surface->BuildNavMesh());
    auto* agent = AddAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    t.StepSeconds(0.5f);

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->hasPath());
    const Vec3 placed{-3, 0, 5};
    agent->transform().SetPosition(placed);
    t.StepSeconds(1.0f);
    EXPECT_EQ(agent->transform().position(), placed);
    {
        eng::ScopedLogCapture log;
        EXPECT_FALSE(agent->SetDestination({10, 0, 0}));
    }

    // Enabled again, it has dropped the old destination.
    agent->SetEnabled(true);
    t.StepSeconds(0.5f);
    EXPECT_EQ(agent->transform().position(), placed);
    EXPECT_TRUE(agent->SetDestination({-3, 0, -5}));
}

TEST_F(NavigationTest, NoMeshUnderEitherEndRefusesTheDestination) {
    auto* agent = AddAgent({0, 0, -10});
    EXPECT_FALSE(agent->SetDestination({0, 0, 10})) << "nothing built yet";
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(agent->SetDestination({200, 0, 0}));
    EXPECT_FALSE(agent->hasPath());

    // A surface with nothing left to walk on fails loudly and keeps no mesh.
    eng::ScopedLogCapture log;
    AddIsland({{0, 0, 0}, {50, 4, 50}});
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->hasData());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Sea"));
}

// A walk mesh: the tops of the ground boxes (an island and a turned pier
// joining it) on one layer; a box on another layer is no ground, and the
// water between the boxes is not walkable.
TEST(WalkMeshTest, TheTopsOfTheGroundBoxesAreWalkedAndNothingElse) {
    testsupport::TestWorld t;
    auto ground = [&](Vec3 at, Vec3 size, float yaw, int layer) {
        auto* o = t.Create("Ground");
        o->layer = layer;
        o->transform().SetPosition(at);
        o->transform().SetRotation(eng::Quat::Euler(0, yaw, 0));
        auto* box = t.Add<NavMeshObstacle>(o);
        box->size = size;
        box->center = {0, -0.6f, 0};
        return o;
    };
    ground({0, 0, 0}, {10, 3.2f, 10}, 0, 8);     // the island, top at y = 1
    ground({0, 0, 9}, {3, 3.2f, 10}, 20, 8);     // a pier, turned a little
    ground({20, 0, 0}, {10, 3.2f, 10}, 0, 8);    // an islet across the water
    ground({0, 0, -12}, {10, 3.2f, 10}, 0, 0);   // a rock: not ground
    auto* walker = t.Create("Walk");
    walker->SetActive(false);
    auto* walk = t.Add<NavMeshSurface>(walker);
    walk->walkableLayer = 8;
    walk->agentRadius = 0.3f;
    walk->cellSize = 0.15f;
    walk->cellHeight = 0.1f;
    ASSERT_TRUE(walk->BuildNavMesh());

    const Vec3 extents{1, 2.5f, 1};
    Vec3 on;
    EXPECT_TRUE(walk->SamplePosition({0, 1, 0}, {0.2f, 0.5f, 0.2f}, on));
    EXPECT_NEAR(on.y, 1.0f, 0.15f) << "on the box tops";
    EXPECT_FALSE(walk->SamplePosition({10, 1, 0}, {0.5f, 2.5f, 0.5f}, on)) << "the water between";
    EXPECT_FALSE(walk->SamplePosition({0, 1, -12}, {0.5f, 2.5f, 0.5f}, on)) << "the rock";

    // From the island to the pier's end: complete, every corner on ground.
    std::vector<Vec3> corners;
    const Vec3 pierEnd{std::sin(20 * 3.1415927f / 180) * 4.0f, 1, 9 + std::cos(20 * 3.1415927f / 180) * 4.0f};
    EXPECT_EQ(walk->CalculatePath({-3, 1, -3}, pierEnd, extents, corners), NavMeshPathStatus::Complete);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LT(FlatDistance(corners.back(), pierEnd), 0.3f);
    for (const Vec3& c : corners) EXPECT_TRUE(walk->SamplePosition(c, {0.2f, 0.5f, 0.2f}, on)) << c.x << ", " << c.z;
    // The islet is cut off by water: the path ends on the island's shore.
    EXPECT_EQ(walk->CalculatePath({0, 1, 0}, {20, 1, 0}, extents, corners), NavMeshPathStatus::Partial);
    EXPECT_LT(corners.back().x, 5.1f);

    // A layer without boxes is an error naming the surface and the layer.
    eng::ScopedLogCapture log;
    walk->walkableLayer = 5;
    EXPECT_FALSE(walk->BuildNavMesh());
    EXPECT_FALSE(walk->hasData());
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "walkable layer 5"));
}

}  // namespace
