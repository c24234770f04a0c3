// Whole-frame cost of the "Main" scene without rendering: every hook, the
// schools' simulation, physics and trigger dispatch, tweens and UI layout.
//
// BM_MainFrame places the player: on foot with the boat at the first dock,
// aboard at that dock, or aboard inside the sardine school with sardines
// unlocked (catching until the hold is full, then the "no space" contacts).
// The decorative open-sea school is switched off there, so these figures are
// the game's own; BM_OpenSeaSchool is the same frame aboard at the dock with
// that school running, on the CPU (no GL context: the school falls back) or
// on the GPU (a headless context; each frame waits for the kernel), over its
// first 300 frames (the neighbour radius still opening, so every fish scans
// much of the school) or once settled (after 600 frames).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "fishing/BoidContoller2.h"
#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"
#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "school/ShoalwiseController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

enum Place { kOnFoot, kAboardAtDock, kAboardInSardines };

// The store a player in that place would have.
void SeedStore(Place place) {
    eng::SettingsStore::UseInMemory();
    eng::SettingsStore::SetInt("PlayerMode", place == kOnFoot ? 0 : 1);
    if (place == kAboardInSardines) {
        eng::SettingsStore::SetBool("ShipHasValues", true);
        eng::SettingsStore::SetVector3("ShipPos", {-28, -0.35f, 22});
        eng::SettingsStore::SetVector3("ShipRot", {0, 270, 0});
        eng::SettingsStore::SetBool("SardineFishSatate", true);
    }
}

game::ShoalwiseController* OpenSeaSchool(eng::World& world) {
    for (auto* school : world.FindObjectsOfType<game::ShoalwiseController>())
        if (school->gameObject().name == "Open Sea School") return school;
    return nullptr;
}

void Counters(benchmark::State& state, eng::World& world) {
    int awake = 0;
    for (auto* spawner : world.FindObjectsOfType<game::BoidContoller2>())
        if (spawner->controller && spawner->controller->enabled()) ++awake;
    state.counters["objects"] = static_cast<double>(world.objects().size());
    state.counters["awake schools"] = awake;
    state.counters["trigger pairs"] = static_cast<double>(world.GetSystem<eng::PhysicsWorld>().touchingPairCount());
}

void BM_MainFrame(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    const auto place = static_cast<Place>(state.range(0));
    SeedStore(place);
    eng::World world;
    eng::SceneManager::LoadSceneNow(world, "Main");
    if (auto* deco = OpenSeaSchool(world)) deco->SetEnabled(false);
    for (int i = 0; i < 120; ++i) world.Frame(kFrame);  // start-up and settle
    for (auto _ : state) world.Frame(kFrame);
    state.SetLabel(place == kOnFoot ? "on foot" : place == kAboardAtDock ? "aboard at the dock" : "aboard in the sardines");
    Counters(state, world);
}
BENCHMARK(BM_MainFrame)->Arg(kOnFoot)->Arg(kAboardAtDock)->Arg(kAboardInSardines)->Unit(benchmark::kMillisecond);

void BM_OpenSeaSchool(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    const bool gpu = state.range(0) != 0;
    const bool settled = state.range(1) != 0;
    // Made before the scene so that the school finds it at set-up; released
    // when the run ends, so later runs see no context.
    std::unique_ptr<eng::GLContext> context;
    if (gpu) {
        context = std::make_unique<eng::GLContext>();
        eng::GpuStatus made = context->InitHeadless();
        if (!made || !context->SupportsCompute()) {
            state.SkipWithError(("no compute context: " + made.reason).c_str());
            return;
        }
    }
    SeedStore(kAboardAtDock);
    {
        eng::World world;
        eng::SceneManager::LoadSceneNow(world, "Main");
        game::ShoalwiseController* deco = OpenSeaSchool(world);
        if (!deco) {
            state.SkipWithError("no open-sea school in the scene");
            return;
        }
        if ((deco->computationMode == game::FlockComputationMode::GPU) != gpu) {
            state.SkipWithError("the school did not run where asked");
            return;
        }
        if (settled)
            for (int i = 0; i < 600; ++i) world.Frame(kFrame);
        game::FishData one;
        for (auto _ : state) {
            world.Frame(kFrame);
            if (gpu) (void)deco->fishGpuBuffer().GetData(&one, 1);
        }
        state.SetLabel(std::string(gpu ? "GPU: " + context->Renderer() : "CPU fallback") +
                       (settled ? ", settled" : ", first 300 frames"));
        state.counters["fish"] = deco->fishesCount;
        Counters(state, world);
    }
}
BENCHMARK(BM_OpenSeaSchool)->Args({0, 0})->Args({1, 0})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSeaSchool)->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace
