// The open-sea school of "Main" per frame, in its own GPU mode and in CPU
// mode: the school's fields are read from the scene file, so the figures
// follow the scene. One world holds only the school (no drawing), with a
// headless GL context current, as the game has: in GPU mode a frame sets the
// kernel's parameters and dispatches, in CPU mode it steps on the main
// thread and uploads the records for the instanced draw. Each timed frame
// waits for the GPU (a one-record read-back), so a dispatch is paid for in
// the frame that issues it.
//
// Phases: "first 300" times the first 300 frames after set-up as one
// iteration (the neighbour radius opening), "settled" single frames after
// 600 frames at 60 frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/gpu/GLContext.h"
#include "platform/random/Random.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/serialize/Fields.h"
#include "school/ShoalwiseController.h"

namespace {

using game::FishData;
using game::FlockComputationMode;
using game::ShoalwiseController;

constexpr float kFrame = 1.0f / 60.0f;

// The fields of the open-sea school as "Main" gives them.
const nlohmann::json& OpenSeaFields() {
    static const nlohmann::json fields = [] {
        std::ifstream in(eng::SceneManager::ContentDir() + "/scenes/Main.json");
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_object() && scene.contains("objects"))
            for (const nlohmann::json& o : scene["objects"])
                if (o.value("id", "") == "OpenSeaSchool")
                    for (const nlohmann::json& c : o["components"])
                        if (c.value("type", "") == "ShoalwiseController") return c["fields"];
        return nlohmann::json();
    }();
    return fields;
}

eng::GLContext* Context() {
    static eng::GLContext context;
    static eng::GpuStatus made = context.InitHeadless();
    if (!made || !context.SupportsCompute()) return nullptr;
    context.MakeCurrent();
    return &context;
}

ShoalwiseController* MakeOpenSeaSchool(eng::World& world, FlockComputationMode mode) {
    eng::GameObject* o = world.CreateObject("Open Sea School");
    o->transform().SetPosition({12, 0, 66});
    o->SetActive(false);
    auto* s = o->AddComponent<ShoalwiseController>();
    eng::LoadContext ctx;
    ctx.file = "Main.json";
    ctx.objectId = "OpenSeaSchool";
    ctx.component = "ShoalwiseController";
    eng::FieldsOf<ShoalwiseController>().LoadAll(s, OpenSeaFields(), ctx);
    s->computationMode = mode;
    o->SetActive(true);
    return s;
}

bool Ready(benchmark::State& state) {
    if (OpenSeaFields().is_null()) {
        state.SkipWithError("no OpenSeaSchool in scenes/Main.json");
        return false;
    }
    if (!Context()) {
        state.SkipWithError("no compute context");
        return false;
    }
    return true;
}

void Frame(eng::World& world, const ShoalwiseController& s) {
    world.Frame(kFrame);
    FishData one;
    if (s.fishGpuBuffer().IsValid()) (void)s.fishGpuBuffer().GetData(&one, 1);
}

// Argument: computation mode (0 CPU, 2 GPU).
void BM_OpenSeaSchoolFirst300Frames(benchmark::State& state) {
    if (!Ready(state)) return;
    const auto mode = static_cast<FlockComputationMode>(state.range(0));
    for (auto _ : state) {
        eng::Random::InitState(31);
        eng::World world;
        ShoalwiseController* s = MakeOpenSeaSchool(world, mode);
        if (s->computationMode != mode) {
            state.SkipWithError("the school fell back to the CPU");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 300; ++i) Frame(world, *s);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / 300);
    }
    state.SetLabel(mode == FlockComputationMode::GPU ? "GPU, per frame" : "CPU, per frame");
}
BENCHMARK(BM_OpenSeaSchoolFirst300Frames)->Arg(0)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenSeaSchoolSettledFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    const auto mode = static_cast<FlockComputationMode>(state.range(0));
    eng::Random::InitState(31);
    eng::World world;
    ShoalwiseController* s = MakeOpenSeaSchool(world, mode);
    if (s->computationMode != mode) {
        state.SkipWithError("the school fell back to the CPU");
        return;
    }
    for (int i = 0; i < 600; ++i) Frame(world, *s);
    for (auto _ : state) Frame(world, *s);
    state.SetLabel(mode == FlockComputationMode::GPU ? "GPU" : "CPU");
    state.counters["fish"] = static_cast<double>(s->fishesData.size());
    state.counters["radius"] = s->neighbourDistanceInUse();
}
BENCHMARK(BM_OpenSeaSchoolSettledFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
