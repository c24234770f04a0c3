// What a school costs: the CPU step in nanoseconds per fish-step (reference
// and real, by school size and phase), the main thread's share of a
// worker-mode school, and a GPU-mode frame on this machine's driver.
//
// Phases are snapshots of a seeded default school run by its own frame
// driver at 60 frames per second: "fresh" right after set-up (the neighbour
// radius closed), "opening" after 30 and 120 frames (radius about 0.24 and
// 1.6 of 4), "settled" after 600 frames. Each timed pass starts from the
// snapshot; only the pass is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gpu/GLContext.h"
#include "platform/random/Random.h"
#include "platform/runtime/World.h"
#include "school/FlockStep.h"
#include "school/FlockWorkerState.h"
#include "school/ReferenceFlockStep.h"
#include "school/ShoalwiseController.h"

namespace {

using game::FishData;
using game::FlockComputationMode;
using game::FlockStepParams;
using game::ShoalwiseController;

constexpr float kFrame = 1.0f / 60.0f;

ShoalwiseController* MakeSchool(eng::World& world, int fish, FlockComputationMode mode) {
    eng::GameObject* o = world.CreateObject("School");
    o->SetActive(false);
    auto* s = o->AddComponent<ShoalwiseController>();
    s->fishesCount = fish;
    s->computationMode = mode;
    o->SetActive(true);
    return s;
}

struct Snapshot {
    std::vector<FishData> fish;
    FlockStepParams params;
    game::CollisionArea none{};
};

const Snapshot& SnapshotAt(int fish, int frames) {
    static std::map<std::pair<int, int>, std::unique_ptr<Snapshot>> cache;
    auto& slot = cache[{fish, frames}];
    if (!slot) {
        eng::Random::InitState(4242);
        eng::World world;
        ShoalwiseController* s = MakeSchool(world, fish, FlockComputationMode::CPU);
        for (int i = 0; i < frames; ++i) world.Frame(kFrame);
        slot = std::make_unique<Snapshot>();
        slot->fish = s->fishesData;
        FlockStepParams& p = slot->params;
        p.count = fish;
        p.obstacles = {&slot->none, 1};
        p.obstacleCount = 0;
        p.groupAnchor = s->groupAnchor;
        p.neighbourRadius = s->neighbourDistanceInUse();
        p.neighbourDistance = s->neighbourDistance;
        p.lookAheadSteps = s->lookAheadSteps;
        p.force = s->force;
        p.deltaTime = kFrame;
    }
    return *slot;
}

template <class StepFn>
void TimePasses(benchmark::State& state, const Snapshot& snap, StepFn step) {
    std::vector<FishData> work = snap.fish;
    step(snap.params, work);  // warm the buffers (and the real step's hints)
    for (auto _ : state) {
        work = snap.fish;
        const auto t0 = std::chrono::steady_clock::now();
        step(snap.params, work);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double fishSteps = static_cast<double>(state.iterations()) * static_cast<double>(snap.fish.size());
    state.counters["per_fish_step"] = benchmark::Counter(fishSteps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["radius"] = snap.params.neighbourRadius;
}

// Arguments: fish, frames after set-up.
void BM_RealStep(benchmark::State& state) {
    const Snapshot& snap = SnapshotAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    game::FlockStep step;
    state.SetLabel(game::FlockStep::DefaultLanes() == 8 ? "8 lanes" : "4 lanes");
    TimePasses(state, snap, [&](const FlockStepParams& p, std::vector<FishData>& f) { step.Run(p, f); });
    // How the last pass found its neighbours, per fish.
    const game::FlockStep::Stats& st = step.stats();
    const double fish = st.fish > 0 ? st.fish : 1;
    state.counters["grid_share"] = st.gridSearches / fish;
    state.counters["to_end_share"] = st.plainToEnd / fish;
    state.counters["visited_per_fish"] = static_cast<double>(st.visited) / fish;
    state.counters["recomputed_share"] = st.recomputed / fish;
}

void BM_RealStep4Lanes(benchmark::State& state) {
    const Snapshot& snap = SnapshotAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    game::FlockStep step;
    step.SetLanes(4);
    TimePasses(state, snap, [&](const FlockStepParams& p, std::vector<FishData>& f) { step.Run(p, f); });
}

void BM_ReferenceStep(benchmark::State& state) {
    const Snapshot& snap = SnapshotAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    TimePasses(state, snap,
               [](const FlockStepParams& p, std::vector<FishData>& f) { game::ReferenceFlockStep::Run(p, f); });
}

void Phases(benchmark::internal::Benchmark* b, bool opening) {
    for (int fish : {30, 1000, 10000}) {
        b->Args({fish, 0});
        if (opening) b->Args({fish, 30})->Args({fish, 120});
        b->Args({fish, 600});
    }
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RealStep)->Apply([](benchmark::internal::Benchmark* b) { Phases(b, true); });
BENCHMARK(BM_RealStep4Lanes)->Apply([](benchmark::internal::Benchmark* b) { Phases(b, true); });
BENCHMARK(BM_ReferenceStep)->Apply([](benchmark::internal::Benchmark* b) { Phases(b, false); });

// The main thread's time per frame for one school (set up and run for 600
// frames first). The CPU mode steps on the main thread; the worker mode only
// publishes the inputs and copies the worker's latest records, so its frames
// are paced (untimed sleeps) to give the worker time for a new pass before
// each one: every timed frame takes a fresh copy.
void SchoolFrame(benchmark::State& state, FlockComputationMode mode) {
    eng::Random::InitState(99);
    eng::World world;
    const int fish = static_cast<int>(state.range(0));
    ShoalwiseController* s = MakeSchool(world, fish, mode);
    const bool worker = mode == FlockComputationMode::CPU_AND_ONE_THREAD;
    const auto pause = std::chrono::microseconds(worker ? fish / 4 + 200 : 0);
    for (int i = 0; i < 600; ++i) {
        world.Frame(kFrame);
        if (worker) std::this_thread::sleep_for(pause);
    }
    const uint64_t passesBefore = worker ? s->workerState()->passes() : 0;
    for (auto _ : state) {
        if (worker) std::this_thread::sleep_for(pause);
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(s->fishesData.data());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["fish"] = fish;
    if (worker)
        state.counters["worker_passes_per_frame"] =
            static_cast<double>(s->workerState()->passes() - passesBefore) / static_cast<double>(state.iterations());
}

void BM_SchoolFrameCpu(benchmark::State& state) { SchoolFrame(state, FlockComputationMode::CPU); }
void BM_SchoolFrameWorker(benchmark::State& state) { SchoolFrame(state, FlockComputationMode::CPU_AND_ONE_THREAD); }
BENCHMARK(BM_SchoolFrameCpu)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SchoolFrameWorker)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A GPU-mode frame, waiting for the kernel (a one-record read-back), on a
// freshly set-up school: every fish scans the whole school while the
// radius is still closed.
void BM_SchoolFrameGpu(benchmark::State& state) {
    static eng::GLContext context;
    static eng::GpuStatus made = context.InitHeadless();
    if (!made || !context.SupportsCompute()) {
        state.SkipWithError(("no compute context: " + made.reason).c_str());
        return;
    }
    context.MakeCurrent();
    eng::Random::InitState(7);
    eng::World world;
    const int fish = static_cast<int>(state.range(0));
    ShoalwiseController* s = MakeSchool(world, fish, FlockComputationMode::GPU);
    if (s->computationMode != FlockComputationMode::GPU) {
        state.SkipWithError("the school fell back to the CPU");
        return;
    }
    FishData one;
    for (auto _ : state) {
        world.Frame(kFrame);
        (void)s->fishGpuBuffer().GetData(&one, 1);
    }
    state.SetLabel(context.Renderer());
    state.counters["fish"] = fish;
}
BENCHMARK(BM_SchoolFrameGpu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
