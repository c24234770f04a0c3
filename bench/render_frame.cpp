// Headless frame cost at a phone-like 540x960: one school of N instanced
// fish (one indirect draw reading a 40-byte record buffer), and N separate
// mesh draws. Each iteration renders a full frame (shadow map, opaque,
// transparent water) and waits for it with glFinish. On llvmpipe vertex work
// runs on the calling thread, so "CPU" time is mostly the driver's.
//
// The *_Es30 twins draw the same frames at the renderer's ES 3.0 level (the
// browser's), on an OpenGL ES context of the same driver: the school is one
// glDrawElementsInstanced a slice of records (up to 384 a draw, from a
// uniform block), 64 fish to an instance.
//
// BM_MainSceneDrawn is the game's own frame: "Main" aboard at the first dock,
// every hook and system and the drawn frame (UI included), on either level;
// at ES 3.0 the open-sea school computes on the CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/SettingsStore.h"
#include "platform/log/Log.h"

#include <epoxy/gl.h>

namespace {

using namespace eng;

struct FishRecord {
    Vec3 position, velocity;
    float speed, rotSpeed, speedOffset, scale;
};
// Two vectors of 12 bytes and four floats of 4 make 40, with no padding. The buffer below takes
// this size as its stride, so a field added here changes the layout the instanced draw reads.
static_assert(sizeof(FishRecord) == 40);

struct Scene {
    GLContext context;
    GpuStatus status;
    Renderer renderer;
    RenderTarget target;
    Mesh water = Primitives::Plane({120, 120}, 48, 48);
    Mesh fish = Primitives::Fish(1, {1, 0.55f, 0.15f, 1}, {1, 0.9f, 0.75f, 1});
    Mesh box = Primitives::Box({0.8f, 0.8f, 0.8f});
    Material waterMat, fishMat, boxMat;
    FrameSettings frame;

    explicit Scene(GpuApi api) {
        status = context.InitHeadless(api);
        if (status) status = renderer.Init();
        if (status) status = target.Create(540, 960);
        if (!status) return;
        waterMat = Material(renderer.GetShader("water"));
        waterMat.transparent = true;
        waterMat.castShadows = false;
        fishMat = Material(renderer.GetShader("fish_instanced"));
        boxMat = Material(renderer.GetShader("lit"));
        frame.view = Mat4::LookAt({0, 22, -20}, {0, 0, 4});
        frame.projection = Mat4::Perspective(55, 540.0f / 960.0f, 0.3f, 200);
    }
};

// One scene per level, each on its own context, made when first asked for.
Scene& GetScene(GpuApi api = GpuApi::Desktop) {
    if (api == GpuApi::Es) {
        static Scene es(GpuApi::Es);
        es.context.MakeCurrent();
        return es;
    }
    static Scene desktop(GpuApi::Desktop);
    desktop.context.MakeCurrent();
    return desktop;
}

void DrawWater(Scene& s) { s.renderer.Draw(s.water, s.waterMat, Mat4::Translate({0, 0, 0})); }

// The frame with the sea only: what the draws below add to.
void SeaOnly(benchmark::State& state, Scene& s) {
    if (!s.status) {
        state.SkipWithError(s.status.reason.c_str());
        return;
    }
    for (auto _ : state) {
        s.renderer.BeginFrame(s.target, s.frame);
        DrawWater(s);
        s.renderer.EndFrame();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_SeaOnly(benchmark::State& state) { SeaOnly(state, GetScene()); }
void BM_SeaOnly_Es30(benchmark::State& state) { SeaOnly(state, GetScene(GpuApi::Es)); }
BENCHMARK(BM_SeaOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstancedFish(benchmark::State& state, Scene& s) {
    if (!s.status) {
        state.SkipWithError(s.status.reason.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    s.frame.shadows = state.range(1) != 0;
    std::vector<FishRecord> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        float a = static_cast<float>(i) * 0.618f, r = 2 + std::fmod(static_cast<float>(i) * 0.37f, 12.0f);
        records[static_cast<size_t>(i)] = {{r * std::cos(a), -1.0f - static_cast<float>(i % 7) * 0.2f, 4 + r * std::sin(a)},
                                           {-std::sin(a), 0, std::cos(a)}, 3, 2, static_cast<float>(i % 10), 0.35f};
    }
    GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, n, sizeof(FishRecord));
    (void)buffer.SetData(std::span<const FishRecord>(records));
    GraphicsBuffer args = GraphicsBuffer::IndirectArguments(s.fish.GetIndexCount(0), static_cast<uint32_t>(n));
    Material material = s.fishMat;
    material.SetBuffer("fishBuffer", buffer);
    MaterialPropertyBlock props;
    props.SetFloat("_UniqueID", 0.25f);
    float t = 0;
    for (auto _ : state) {
        s.frame.time = t += 1.0f / 60;
        // The school's per-frame upload is part of the frame.
        (void)buffer.SetData(std::span<const FishRecord>(records));
        s.renderer.BeginFrame(s.target, s.frame);
        DrawWater(s);
        s.renderer.DrawMeshInstancedIndirect(s.fish, 0, material, Bounds({0, 0, 4}, {1000, 1000, 1000}), args, &props);
        s.renderer.EndFrame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_InstancedFish(benchmark::State& state) { InstancedFish(state, GetScene()); }
void BM_InstancedFish_Es30(benchmark::State& state) { InstancedFish(state, GetScene(GpuApi::Es)); }
// Second argument: the sun's shadow map on (1) or off (0).
BENCHMARK(BM_InstancedFish)
    ->ArgNames({"fish", "shadows"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void IndividualDraws(benchmark::State& state, Scene& s) {
    if (!s.status) {
        state.SkipWithError(s.status.reason.c_str());
        return;
    }
    const int n = static_cast<int>(state.range(0));
    s.frame.shadows = true;
    std::vector<Mat4> models;
    for (int i = 0; i < n; ++i) {
        float x = static_cast<float>(i % 40) - 20, z = static_cast<float>(i / 40) - 4;
        models.push_back(Mat4::TRS({x, 0.4f, z}, Quat::Yaw(static_cast<float>(i) * 7), Vec3::one()));
    }
    // A few materials, as a scene has, so the sort has something to group.
    std::vector<Material> materials(4, s.boxMat);
    for (int m = 0; m < 4; ++m) materials[static_cast<size_t>(m)].color = {0.3f + 0.2f * m, 0.8f - 0.15f * m, 0.5f, 1};
    for (auto _ : state) {
        s.renderer.BeginFrame(s.target, s.frame);
        DrawWater(s);
        for (int i = 0; i < n; ++i)
            s.renderer.Draw(s.box, materials[static_cast<size_t>(i % 4)], models[static_cast<size_t>(i)]);
        s.renderer.EndFrame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["drawn"] = s.renderer.stats().drawCalls;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_IndividualDraws(benchmark::State& state) { IndividualDraws(state, GetScene()); }
void BM_IndividualDraws_Es30(benchmark::State& state) { IndividualDraws(state, GetScene(GpuApi::Es)); }
BENCHMARK(BM_IndividualDraws)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames at the ES 3.0 level.
BENCHMARK(BM_SeaOnly_Es30)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InstancedFish_Es30)
    ->ArgNames({"fish", "shadows"})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_IndividualDraws_Es30)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainSceneDrawn(benchmark::State& state) {
    eng::ScopedLogCapture quiet;
    const GpuApi api = state.range(0) != 0 ? GpuApi::Es : GpuApi::Desktop;
    // A context of its own, made before the scene so its schools see it.
    GLContext context;
    GpuStatus status = context.InitHeadless(api);
    Renderer renderer;
    RenderTarget target;
    if (status) status = renderer.Init();
    if (status) status = target.Create(540, 960);
    if (!status) {
        state.SkipWithError(status.reason.c_str());
        return;
    }
    SettingsStore::UseInMemory();
    SettingsStore::SetInt("PlayerMode", 1);
    {
        World world;
        world.GetSystem<RenderSystem>().Attach(&renderer, &target);
        SceneManager::LoadSceneNow(world, "Main");
        for (int i = 0; i < 60; ++i) world.Frame(1.0f / 60);
        for (auto _ : state) {
            world.Frame(1.0f / 60);
            glFinish();
        }
        state.counters["draws"] = renderer.stats().drawCalls;
    }
    state.SetLabel(std::string(GpuLevelName(renderer.capabilities().level)) + " on " + context.Version());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MainSceneDrawn)->ArgName("es")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
