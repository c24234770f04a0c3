// The school's compute kernel and its GPU mode. Needs an OpenGL 4.3 context
// (Mesa's software driver will do); skips with the reason where none can be
// made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "SchoolGl.h"
#include "SchoolTestUtil.h"
#include "platform/gpu/ComputeShader.h"
#include "platform/gpu/GLContext.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/log/Log.h"
#include "platform/physics/SphereCollider.h"
#include "school/FlockGpuGrid.h"

namespace {

using namespace schooltest;
using eng::ComputeShader;
using eng::GraphicsBuffer;
using eng::Vec3;
using eng::Vec4;
using game::CollisionArea;
using game::PredatorData;
using game::ShoalwiseController;

// Runs the game's kernel the way a GPU school does, on one set of records:
// the grid build, then "CSMain". With allPairs every fish tests every other
// instead of reading the grid (the kernel file built with FLOCK_ALL_PAIRS).
class KernelRun {
public:
    explicit KernelRun(std::span<const FishData> fish, bool allPairs = false) : count_(static_cast<int>(fish.size())) {
        if (allPairs) {
            eng::ShaderCompiler::Source source;
            status = eng::ShaderCompiler::LoadSource(ShoalwiseController::kDefaultComputeShader, source);
            if (status)
                status = shader_.LoadFromSource("flock.comp (all pairs)",
                                                eng::ShaderCompiler::InjectDefines(source.text, {"FLOCK_ALL_PAIRS"}));
        } else {
            status = shader_.Load(ShoalwiseController::kDefaultComputeShader);
        }
        kernel_ = shader_.FindKernel("CSMain");
        fish_ = GraphicsBuffer(GraphicsBuffer::Kind::Structured, count_, sizeof(FishData));
        (void)fish_.SetData(fish);
        for (const FishData& f : fish) topSpeed_ = std::max(topSpeed_, std::fabs(f.speed));
    }
    // One pass: the grid, then "CSMain".
    void Step(const FlockStepParams& p) {
        Prepare(p);
        ASSERT_TRUE(shader_.Dispatch(kernel_, p.count / 256 + 1));
    }
    // A pass whose kernel dispatch did not happen, as the school reports it.
    void Skip(const FlockStepParams& p) {
        Prepare(p);
        grid_.Invalidate();
    }
    // Records from the CPU, as a school's re-spawn gives them.
    void Upload(std::span<const FishData> fish) { ASSERT_TRUE(fish_.SetData(fish)); }
    // The largest speed the school tells the grid (a hint; the kernel measures).
    void HintTopSpeed(float speed) { topSpeed_ = speed; }
    int builds() const { return grid_.builds(); }

    void Prepare(const FlockStepParams& p) {
        std::vector<CollisionArea> areas(p.obstacles.begin(), p.obstacles.end());
        if (areas.empty()) areas.push_back({});
        std::vector<PredatorData> predators(p.predators.begin(), p.predators.end());
        if (predators.empty()) predators.push_back({});
        // Kept until the next pass: the dispatch reads them.
        a = GraphicsBuffer(GraphicsBuffer::Kind::Structured, static_cast<int>(areas.size()), sizeof(CollisionArea));
        b = GraphicsBuffer(GraphicsBuffer::Kind::Structured, static_cast<int>(predators.size()), sizeof(PredatorData));
        (void)a.SetData(std::span<const CollisionArea>(areas));
        (void)b.SetData(std::span<const PredatorData>(predators));
        shader_.SetInt("movementMode", static_cast<int>(p.axis) == 2 ? 2 : static_cast<int>(p.axis) == 1 ? 1 : 0);
        shader_.SetFloat("deltaTime", p.deltaTime);
        shader_.SetVector("cohesionScale", Vec4(0, 0, 0, 0));
        shader_.SetVector("target", Vec4(p.groupAnchor, 0));
        shader_.SetFloat("neighbourDistance", p.neighbourRadius);
        shader_.SetInt("fishesCount", p.count);
        shader_.SetFloat("collisionForce", p.force);
        shader_.SetInt("collisionCount", p.obstacleCount);
        shader_.SetInt("predatorsCount", static_cast<int>(p.predators.size()));
        shader_.SetBuffer(kernel_, "fishBuffer", fish_);
        shader_.SetBuffer(kernel_, "collisionBuffer", a);
        shader_.SetBuffer(kernel_, "predatorsBuffer", b);
        game::FlockGpuGrid::Pass pass;
        pass.movementMode = static_cast<int>(p.axis) == 2 ? 2 : static_cast<int>(p.axis) == 1 ? 1 : 0;
        pass.anchor = p.groupAnchor;
        pass.radius = p.neighbourRadius;
        pass.deltaTime = p.deltaTime;
        pass.topSpeed = topSpeed_;
        ASSERT_TRUE(grid_.Build(shader_, kernel_, fish_, p.count, pass));
    }
    std::vector<FishData> Read() {
        std::vector<FishData> out(static_cast<size_t>(count_));
        (void)fish_.GetData(std::span<FishData>(out));
        return out;
    }
    eng::GpuStatus status;

private:
    int count_;
    ComputeShader shader_;
    int kernel_ = -1;
    GraphicsBuffer fish_, a, b;
    float topSpeed_ = 0;
    game::FlockGpuGrid grid_;
};

float MaxDifference(const std::vector<FishData>& a, const std::vector<FishData>& b) {
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        worst = std::max(worst, (a[i].position - b[i].position).magnitude());
        worst = std::max(worst, (a[i].velocity - b[i].velocity).magnitude());
    }
    return worst;
}

TEST(ShoalwiseGpu, TheKernelAgreesWithTheCpuStepWithoutLookAhead) {
    SCHOOL_REQUIRE_COMPUTE();
    const CollisionArea obstacles[] = {{{1.5f, 0, 0}, {0.8f, 0, 0}, 1}, {{-3, -1, -1}, {1, 2, 2}, 0}};
    const PredatorData predators[] = {{{0, 2.5f, 0}, 2}};
    std::vector<FishData> cpu = SeededSchool(700, 21);
    KernelRun gpu(cpu);
    ASSERT_TRUE(gpu.status) << gpu.status.reason;
    FlockStepParams p = Params(700, 0.00001f);
    p.neighbourDistance = p.neighbourRadius;  // the kernel weights separation by the radius it is given
    p.lookAheadSteps = 0;
    p.obstacles = obstacles;
    p.obstacleCount = 2;
    p.predators = predators;
    p.groupAnchor = {1, 1, -2};
    game::FlockStep step;
    // Fish on their own: no ordering between fish, so the two stay close for long.
    for (int frame = 0; frame < 60; ++frame) {
        step.Run(p, cpu);
        gpu.Step(p);
    }
    EXPECT_LT(MaxDifference(cpu, gpu.Read()), 2e-4f);
    // With neighbours the kernel reads every fish as it was at the start of
    // the pass, the CPU step the fish before it as already moved. The
    // difference that makes shrinks with the square of the delta (about 2e-3
    // at 1 ms, 2e-5 at 0.1 ms): with a short delta the rules themselves must
    // agree.
    std::vector<FishData> spread = SeededSchool(700, 22, 6);
    for (FishData& f : spread) f.velocity = f.velocity.normalized();  // headings as after the first pass
    cpu = spread;
    KernelRun again(spread);
    p.neighbourRadius = p.neighbourDistance = 1.0f;
    p.deltaTime = 0.0001f;
    for (int frame = 0; frame < 5; ++frame) {
        step.Run(p, cpu);
        again.Step(p);
    }
    EXPECT_LT(MaxDifference(cpu, again.Read()), 1e-4f);
}

// Schools the grid must handle: many fish, a radius so wide that every cell
// holds many fish, a single fish, every fish in one cell, a school held on a
// plane, and fish whose position is not finite.
struct GridCase {
    const char* name;
    int fish;
    float spread;  // radius of the ball the fish start in
    float radius;
    game::FishMovementAxis axis;
    bool nonFinite;
};
const GridCase kGridCases[] = {
    {"10,000 fish", 10000, 6, 0.5f, game::FishMovementAxis::XYZ, false},
    {"10,000 fish, crowded cells", 10000, 6, 4, game::FishMovementAxis::XYZ, false},
    {"one fish", 1, 2, 1, game::FishMovementAxis::XYZ, false},
    {"all in one cell", 2000, 0.01f, 1, game::FishMovementAxis::XYZ, false},
    {"on the plane y = 0", 3000, 8, 1.2f, game::FishMovementAxis::XZ, false},
    {"not finite", 600, 3, 1, game::FishMovementAxis::XYZ, true},
};

std::vector<FishData> GridSchool(const GridCase& c, uint32_t seed) {
    std::vector<FishData> fish = SeededSchool(c.fish, seed, c.spread);
    for (FishData& f : fish) {
        f.velocity = f.velocity.normalized();
        if (c.axis == game::FishMovementAxis::XZ) f.position.y = f.velocity.y = 0;  // as set-up makes them
    }
    if (c.nonFinite) {
        fish[3].position.x = std::nanf("");
        fish[4].position.z = INFINITY;
    }
    return fish;
}

// The grid changes how a fish finds its neighbours, not which: against the
// same kernel testing every fish, every record comes out with the same bits.
TEST(ShoalwiseGpu, TheGridFindsTheNeighboursThatTestingEveryFishFinds) {
    SCHOOL_REQUIRE_COMPUTE();
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        const std::vector<FishData> fish = GridSchool(c, 31);
        KernelRun grid(fish), allPairs(fish, true);
        ASSERT_TRUE(grid.status) << grid.status.reason;
        ASSERT_TRUE(allPairs.status) << allPairs.status.reason;
        FlockStepParams p = Params(c.fish, c.radius);
        p.neighbourDistance = c.radius;
        p.axis = c.axis;
        p.groupAnchor = {0.5f, 0, -0.5f};
        for (int pass = 0; pass < 3; ++pass) {
            grid.Step(p);
            allPairs.Step(p);
        }
        const std::vector<FishData> a = grid.Read(), b = allPairs.Read();
        ASSERT_TRUE(SameBits(a, b));
        EXPECT_FALSE(SameBits(a, fish)) << "the fish moved";
    }
}

// A grid serves the passes after its build while the fish swim, and is built
// again when due: after records came from the CPU, after a pass whose kernel
// did not run, and when the fish swam out of its cells' slack. Whatever the
// school tells it of its speeds, the records come out as testing every fish
// gives them.
TEST(ShoalwiseGpu, AGridKeptAcrossPassesFindsWhatTestingEveryFishFinds) {
    SCHOOL_REQUIRE_COMPUTE();
    struct Case {
        const char* name;
        game::FishMovementAxis axis;
        float radius;
        float hint;  // times the school's real largest speed
    } const cases[] = {
        {"free", game::FishMovementAxis::XYZ, 1, 1},
        {"on the plane y = 0", game::FishMovementAxis::XZ, 1.2f, 1},
        {"told too low a speed", game::FishMovementAxis::XYZ, 1, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GridCase shape{c.name, 1500, 6, c.radius, c.axis, false};
        std::vector<FishData> fish = GridSchool(shape, 51);
        KernelRun grid(fish), allPairs(fish, true);
        ASSERT_TRUE(grid.status) << grid.status.reason;
        ASSERT_TRUE(allPairs.status) << allPairs.status.reason;
        float top = 0;
        for (const FishData& f : fish) top = std::max(top, f.speed);
        grid.HintTopSpeed(top * c.hint);
        FlockStepParams p = Params(shape.fish, c.radius);
        p.neighbourDistance = c.radius;
        p.axis = c.axis;
        p.groupAnchor = {0.5f, 0, -0.5f};
        const int passes = 30;
        for (int pass = 0; pass < passes; ++pass) {
            if (pass == 12) {
                // Half the school moved by the CPU, as a re-spawn does.
                std::vector<FishData> moved = grid.Read();
                for (size_t i = 0; i < moved.size(); i += 2) moved[i].position.x += 2.5f;
                grid.Upload(moved);
                allPairs.Upload(moved);
            }
            const int before = grid.builds();
            if (pass == 20) {
                grid.Skip(p);
                allPairs.Skip(p);
            } else {
                grid.Step(p);
                allPairs.Step(p);
            }
            if (pass == 0 || pass == 12 || pass == 21) {
                EXPECT_EQ(grid.builds(), before + 1) << "pass " << pass;
            }
        }
        EXPECT_LT(grid.builds(), passes / 2) << "the grid served several passes";
        ASSERT_TRUE(SameBits(grid.Read(), allPairs.Read()));
    }
}

// The same schools against the CPU step, with a delta short enough that the
// kernel's pass-start reads and the CPU step's in-order reads agree.
TEST(ShoalwiseGpu, TheKernelAgreesWithTheCpuStepAtScaleAndAtTheEdges) {
    SCHOOL_REQUIRE_COMPUTE();
    for (const GridCase& c : kGridCases) {
        if (c.nonFinite) continue;  // the CPU step runs its plain rules then; compared above
        SCOPED_TRACE(c.name);
        std::vector<FishData> cpu = GridSchool(c, 41);
        KernelRun gpu(cpu);
        ASSERT_TRUE(gpu.status) << gpu.status.reason;
        FlockStepParams p = Params(c.fish, c.radius);
        p.neighbourDistance = c.radius;
        p.lookAheadSteps = 0;
        p.axis = c.axis;
        p.groupAnchor = {1, 0, -2};
        p.deltaTime = 0.00001f;
        game::FlockStep step;
        for (int pass = 0; pass < 3; ++pass) {
            step.Run(p, cpu);
            gpu.Step(p);
        }
        EXPECT_LT(MaxDifference(cpu, gpu.Read()), 1e-4f);
    }
}

// A kernel that writes what it was given into the records it may touch.
const char* kProbe = R"(#version 430
// KERNEL_CSMain
layout(local_size_x = 256) in;
struct FishData { float px, py, pz, vx, vy, vz, speed, rot_speed, speed_offset, scale; };
struct CollisionArea { float px, py, pz, sx, sy, sz; int type; };
struct PredatorData { float px, py, pz, radius; };
layout(std430) buffer fishBuffer { FishData fishes[]; };
layout(std430) readonly buffer collisionBuffer { CollisionArea areas[]; };
layout(std430) readonly buffer predatorsBuffer { PredatorData predators[]; };
uniform int fishesCount;
uniform int collisionCount;
uniform int predatorsCount;
void main() {
    uint i = gl_GlobalInvocationID.x;
    if (i >= uint(fishesCount)) return;
    fishes[i].speed = float(gl_NumWorkGroups.x);
    fishes[i].speed_offset = areas[0].sx + 100.0 * float(collisionCount);
    fishes[i].scale = predators[0].radius + 100.0 * float(predatorsCount);
}
)";

std::vector<FishData> ReadSchool(const ShoalwiseController& s) {
    std::vector<FishData> out(static_cast<size_t>(s.fishGpuBuffer().count()));
    (void)s.fishGpuBuffer().GetData(std::span<FishData>(out));
    return out;
}

TEST(ShoalwiseGpu, DispatchGroupsAndTheBuffersBoundBeforeAndAfterARecreation) {
    SCHOOL_REQUIRE_COMPUTE();
    testsupport::TestWorld t;
    eng::GameObject* rock = t.Create("Rock");
    auto* sphere = rock->AddComponent<eng::SphereCollider>();
    sphere->radius = 1.5f;
    t.Create("Shark")->AddComponent<game::FlockPredator>()->fleeRadius = 7;
    auto probe = std::make_shared<ComputeShader>();
    ASSERT_TRUE(probe->LoadFromSource("probe", kProbe));
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
        c.computationMode = game::FlockComputationMode::GPU;
        c.computeShader = probe;
        c.colliders = {sphere};
        c.fishesCount = 300;
    });
    ASSERT_EQ(s->computationMode, game::FlockComputationMode::GPU);
    t.Step(0.02f);
    std::vector<FishData> fish = ReadSchool(*s);
    ASSERT_EQ(fish.size(), 300u);
    for (const FishData& f : fish) {
        ASSERT_EQ(f.speed, 2.0f) << "300 fish dispatch 300 / 256 + 1 groups";
        ASSERT_EQ(f.speed_offset, 1.5f + 100.0f) << "one obstacle, a sphere of radius 1.5";
        ASSERT_EQ(f.scale, 7.0f + 100.0f) << "one predator of radius 7";
    }
    // A re-creation releases and remakes the buffers; the next dispatch
    // still sees valid obstacle and predator buffers.
    s->fishesCount = 255;
    t.Step(0.02f);
    t.Step(0.02f);
    fish = ReadSchool(*s);
    ASSERT_EQ(fish.size(), 255u);
    for (const FishData& f : fish) {
        ASSERT_EQ(f.speed, 1.0f);
        ASSERT_EQ(f.speed_offset, 1.5f + 100.0f);
        ASSERT_EQ(f.scale, 7.0f + 100.0f);
    }
}

TEST(ShoalwiseGpu, WithoutPredatorsTheKernelGetsOneEmptyRecordAndCountZero) {
    SCHOOL_REQUIRE_COMPUTE();
    testsupport::TestWorld t;
    auto probe = std::make_shared<ComputeShader>();
    ASSERT_TRUE(probe->LoadFromSource("probe", kProbe));
    ShoalwiseController* s = MakeSchool(t, [&](ShoalwiseController& c) {
        c.computationMode = game::FlockComputationMode::GPU;
        c.computeShader = probe;
        c.fishesCount = 10;
    });
    t.Step(0.02f, 2);  // the predator timer runs and only resets
    EXPECT_EQ(s->predatorRecordCount(), 0);
    for (const FishData& f : ReadSchool(*s)) {
        EXPECT_EQ(f.scale, 0.0f);
        EXPECT_EQ(f.speed_offset, 0.0f) << "no colliders: one zeroed obstacle, count 0";
    }
}

TEST(ShoalwiseGpu, AGpuSchoolWithoutAComputeContextWarnsAndRunsOnTheCpu) {
    // A thread of its own has no current GL context, whatever this one has.
    std::thread([] {
        ASSERT_EQ(eng::GLContext::Current(), nullptr);
        eng::ScopedLogCapture log;
        testsupport::TestWorld t;
        ShoalwiseController* s = MakeSchool(t, [](ShoalwiseController& c) {
            c.computationMode = game::FlockComputationMode::GPU;
            c.fishesCount = 20;
        });
        EXPECT_EQ(s->computationMode, game::FlockComputationMode::CPU);
        EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1u);
        const std::vector<FishData> before = s->fishesData;
        t.Step(1.0f / 60.0f, 3);
        EXPECT_FALSE(SameBits(before, s->fishesData));
        EXPECT_EQ(log.Count(eng::LogLevel::Error), 0u);
    }).join();
}

}  // namespace
