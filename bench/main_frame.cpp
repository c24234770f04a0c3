// Whole-frame cost of the "Main" scene without rendering: every hook, the
// schools' simulation, physics and trigger dispatch, tweens and UI layout.
//
// BM_MainFrame places the player: on foot with the boat at the first dock,
// aboard at that dock, or aboard inside the sardine school with sardines
// unlocked (catching until the hold is full, then the "no space" contacts).
// The decorative open-sea school is switched off there, and so is its
// sleep, which would wake it whenever the player comes near (the dock and
// the sardines are within its reach), so these figures are the game's own; BM_OpenSeaSchool is the same frame aboard at the dock with
// that school running, on the CPU (no GL context: the school falls back) or
// on the GPU (a headless context; each frame waits for the kernel), over its
// first 300 frames (the neighbour radius still opening, so every fish scans
// much of the school) or once settled (after 600 frames).
//
// BM_MainFramePayingPad is the on-foot frame with the character standing on
// the first island's price pad, paying one step every physics step (a coin
// taken, the remaining price written to the store), with the store in memory
// like the others, or in a save file on disk committed after every frame as
// the game's host does.
#include <benchmark/benchmark.h>

#include <climits>
#include <filesystem>
#include <unistd.h>

#include <memory>
#include <string>

#include "economy/IslandController.h"
#include "fishing/BoidContoller2.h"
#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"
#include "platform/math/Vec3.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "school/FlockSleep.h"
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

// The open-sea school off for the whole run: its sleep would switch it on
// again as soon as the player is near.
void SwitchOffOpenSeaSchool(eng::World& world) {
    game::ShoalwiseController* deco = OpenSeaSchool(world);
    if (!deco) return;
    if (auto* sleep = deco->gameObject().GetComponent<game::FlockSleep>()) sleep->SetEnabled(false);
    deco->SetEnabled(false);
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
    SwitchOffOpenSeaSchool(world);
    for (int i = 0; i < 120; ++i) world.Frame(kFrame);  // start-up and settle
    for (auto _ : state) world.Frame(kFrame);
    if (auto* deco = OpenSeaSchool(world); deco && deco->enabled()) state.SkipWithError("the open-sea school woke up");
    state.SetLabel(place == kOnFoot ? "on foot" : place == kAboardAtDock ? "aboard at the dock" : "aboard in the sardines");
    Counters(state, world);
}
BENCHMARK(BM_MainFrame)->Arg(kOnFoot)->Arg(kAboardAtDock)->Arg(kAboardInSardines)->Unit(benchmark::kMillisecond);

void BM_MainFramePayingPad(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    const bool onDisk = state.range(0) != 0;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("bench-pad-" + std::to_string(::getpid()) + ".db");
    if (onDisk) {
        if (eng::SettingsStore::Open(file.string()).outcome != eng::SettingsOpenResult::Outcome::Created) {
            state.SkipWithError("the save file could not be opened");
            return;
        }
    } else {
        eng::SettingsStore::UseInMemory();
    }
    eng::SettingsStore::SetInt("PlayerMode", 0);
    eng::SettingsStore::SetInt("TotalCoins", INT_MAX);
    // On the tuna island's pad, on the home island.
    eng::SettingsStore::SetBool("CharacterHasValues", true);
    eng::SettingsStore::SetVector3("ChracterPos", {6, 1, 7});
    eng::SettingsStore::SetVector3("ChracterRot", {0, 90, 0});
    game::IslandController* island = nullptr;
    {
        eng::World world;
        eng::SceneManager::LoadSceneNow(world, "Main");
        SwitchOffOpenSeaSchool(world);
        for (auto* i : world.FindObjectsOfType<game::IslandController>())
            if (!i->previousIsland) island = i;
        if (!island) {
            state.SkipWithError("no first island in the scene");
            return;
        }
        world.Frame(kFrame);  // start-up: the island restores its price
        // A price that lasts the whole run, paid a coin a step.
        island->countDownSpeed = 1e9f;
        island->priceLeft = INT_MAX;
        for (int i = 0; i < 120; ++i) world.Frame(kFrame);  // settle: the character is on the pad
        const int before = island->priceLeft;
        for (auto _ : state) {
            world.Frame(kFrame);
            if (onDisk) (void)eng::SettingsStore::Commit();
        }
        if (!island->countdownStarted || island->priceLeft == before) state.SkipWithError("the pad took no payment");
        state.SetLabel(onDisk ? "on the pad, save file committed each frame" : "on the pad, store in memory");
        state.counters["steps paid"] = static_cast<double>(before - island->priceLeft);
        Counters(state, world);
    }
    if (onDisk) {
        (void)eng::SettingsStore::Close();
        eng::SettingsStore::UseInMemory();
        for (const char* suffix : {"", "-wal", "-shm", ".bak"}) std::filesystem::remove(file.string() + suffix);
    }
}
BENCHMARK(BM_MainFramePayingPad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
