// What drawing an instanced school costs on this machine's driver: 10,000
// fish of the open-sea school's size spread over its swimming volume, seen
// from the boat camera's height at a phone-like 540x960, drawn through the
// school's own material with the sun's shadow map on and off. Each iteration
// is one whole frame (shadow map when on, opaque pass) waited for with
// glFinish; only the school is drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "school/FishData.h"
#include "school/FlockGfxProfile.h"

#include <epoxy/gl.h>

namespace {

using namespace eng;
using game::FishData;

struct Scene {
    GLContext context;
    GpuStatus status;
    Renderer renderer;
    RenderTarget target;
    FrameSettings frame;
    std::shared_ptr<Shader> shader;

    Scene() {
        status = context.InitHeadless();
        if (status) status = renderer.Init();
        if (status) status = target.Create(540, 960);
        if (!status) return;
        shader = renderer.GetShader("fish_instanced");
        frame.view = Mat4::LookAt({0, 22, -20}, {0, 0, 4});
        frame.projection = Mat4::Perspective(55, 540.0f / 960.0f, 0.3f, 200);
    }
};

Scene& GetScene() {
    static Scene scene;
    return scene;
}

// 10,000 fish over a 40 x 24 area, 4 deep, headed every way.
std::vector<FishData> Records(int n) {
    std::vector<FishData> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) * 2.39996f;
        FishData& f = records[static_cast<size_t>(i)];
        f.position = {std::fmod(static_cast<float>(i) * 0.618034f, 1.0f) * 40 - 20, -0.5f - static_cast<float>(i % 7) * 0.5f,
                      std::fmod(static_cast<float>(i) * 0.381966f, 1.0f) * 24 - 8};
        f.velocity = {std::cos(a), 0, std::sin(a)};
        f.speed = 3;
        f.rot_speed = 3;
        f.speed_offset = static_cast<float>(i % 10);
        f.scale = 0.95f;
    }
    return records;
}

// What a fish-shaped profile drew with before: the engine's general fish
// shape, every face in the shadow map. Now: the light instanced mesh, whose
// faces turned from the sun stay out of the shadow map.
struct Look {
    Mesh mesh;
    bool cullShadowBackFaces = false;
};
Look MakeLook(bool light) {
    if (!light) {
        Mesh m = BuildShapeMesh(MeshShape::fish, {0, 0, 1.2f}, {0.07f, 0.24f, 0.33f, 1}, {0.88f, 0.96f, 1, 1},
                                {0.88f, 0.96f, 1, 1}, 8);
        m.WeldVertices();
        return {std::move(m), false};
    }
    game::FlockGfxProfile profile;
    profile.meshSize = {0, 0, 1.2f};
    profile.EnsureAssets();
    return {profile.mesh->Clone(), profile.closedMesh};
}

// Arguments: light (0 the mesh and shadow pass of before, 1 those of now),
// shadows (the sun's shadow map off 0, on 1). "CPU" is the whole process's
// time, the driver's rasterising threads included: on a shared machine it
// moves less than the wall-clock time.
void BM_InstancedSchoolDraw(benchmark::State& state) {
    Scene& s = GetScene();
    if (!s.status || !s.shader) {
        state.SkipWithError(s.status ? "no fish shader" : s.status.reason.c_str());
        return;
    }
    const int n = 10000;
    const bool light = state.range(0) != 0;
    s.frame.shadows = state.range(1) != 0;
    Look look = MakeLook(light);
    Mesh& mesh = look.mesh;
    std::vector<FishData> records = Records(n);
    GraphicsBuffer buffer(GraphicsBuffer::Kind::Structured, n, sizeof(FishData));
    (void)buffer.SetData(std::span<const FishData>(records));
    GraphicsBuffer args = GraphicsBuffer::IndirectArguments(mesh.GetIndexCount(0), static_cast<uint32_t>(n));
    Material material(s.shader);
    material.castShadows = true;
    material.receiveShadows = true;
    material.cullShadowBackFaces = look.cullShadowBackFaces;
    material.SetBuffer("fishBuffer", buffer);
    MaterialPropertyBlock props;
    props.SetFloat("_UniqueID", 0.25f);
    float t = 0;
    for (auto _ : state) {
        s.frame.time = t += 1.0f / 60;
        s.renderer.BeginFrame(s.target, s.frame);
        s.renderer.DrawMeshInstancedIndirect(mesh, 0, material, Bounds({0, 0, 4}, {1000, 1000, 1000}), args, &props);
        s.renderer.EndFrame();
        glFinish();
    }
    state.SetLabel(light ? "light mesh" : "general fish mesh");
    state.counters["vertices"] = mesh.vertexCount();
    state.counters["triangles"] = static_cast<double>(mesh.indices.size() / 3);
    state.counters["shadow_draws"] = s.renderer.stats().shadowDrawCalls;
}
BENCHMARK(BM_InstancedSchoolDraw)
    ->ArgNames({"light", "shadows"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
