// Whole-frame cost of the "Main" scene without rendering: every hook, the
// schools' simulation, physics and trigger dispatch, tweens and UI layout.
// The boat is put in boat mode at the home dock so that nearby schools run.
#include <benchmark/benchmark.h>

#include "platform/log/Log.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"

namespace {

void BM_MainFrame(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    eng::SettingsStore::UseInMemory();
    eng::SettingsStore::SetInt("PlayerMode", static_cast<int>(state.range(0)));
    eng::World world;
    eng::SceneManager::LoadSceneNow(world, "Main");
    for (int i = 0; i < 120; ++i) world.Frame(1.0f / 60.0f);  // start-up and settle
    for (auto _ : state) world.Frame(1.0f / 60.0f);
    state.SetLabel(state.range(0) ? "boat mode" : "character mode");
    state.counters["objects"] = static_cast<double>(world.objects().size());
}
BENCHMARK(BM_MainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
