/*
 * Brings a school to the screen in one of two ways. For instancing, PrepareInstancedDraw makes the
 * material and hooks DrawInstanced into the render system's onDraw, while MakeDrawArguments
 * supplies the bounds and the instance count; a draw then happens only when drawPending_ is set
 * and every resource is present. For scene objects, PlaceFishObjects copies position and heading
 * from fishesData to the transforms, fetching the records from the GPU first if they were computed
 * there.
 */
#include "school/ShoalwiseController.h"

// Bringing a school to the screen: the instanced draw's material, arguments
// and per-frame draw (INSTANCING), or the fish objects placed from the
// records (SCENEOBJECT).

#include <algorithm>
#include <span>

#include "platform/gpu/GLContext.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

namespace game {

using eng::Vec3;

// A repeated call renews the property block with a new random _UniqueID but keeps the existing
// material and subscription, so shadow settings changed in gfxProfile after the first call do not
// reach the material.
void ShoalwiseController::PrepareInstancedDraw(eng::RenderSystem* render) {
    props = eng::MaterialPropertyBlock();
    props.SetFloat("_UniqueID", eng::Random::value());
    if (!_fishInstancedMaterial && gfxProfile && gfxProfile->material) {
        // A copy of its own, so the shadow flags and the fish buffer set on it stay off the
        // profile's material.
        _fishInstancedMaterial = std::make_shared<eng::Material>(*gfxProfile->material);
        _fishInstancedMaterial->castShadows = gfxProfile->shadowCasting != ShadowCastingMode::Off;
        _fishInstancedMaterial->receiveShadows = gfxProfile->receiveShadows;
        _fishInstancedMaterial->cullShadowBackFaces = gfxProfile->closedMesh;
    }
    if (!drawSubscribed_ && render) {
        render->onDraw.Add(this, [this](eng::Renderer& r) { DrawInstanced(r); });
        drawSubscribed_ = true;
    }
}

void ShoalwiseController::SetCullingBoxSize(eng::Vec3 size) {
    cullingBoxSize_ = size;
    instancingBounds = eng::Bounds(transform().position(), size);
}

void ShoalwiseController::MakeDrawArguments() {
    if (gfxProfile) gfxProfile->EnsureAssets();
    instancingBounds = eng::Bounds(transform().position(), cullingBoxSize_);
    // The clamp matters because the count becomes unsigned: -1 would otherwise ask for 4294967295
    // instances.
    if (eng::GLContext::Current() && gfxProfile && gfxProfile->mesh)
        drawArgsBuffer = eng::GraphicsBuffer::IndirectArguments(gfxProfile->mesh->GetIndexCount(0),
                                                                static_cast<uint32_t>(std::max(fishesCount, 0)));
}

void ShoalwiseController::PlaceFishObjects() {
    if (computationMode == FlockComputationMode::GPU && fishBuffer.IsValid()) {
        (void)fishBuffer.GetData(std::span<FishData>(fishesData.data(), std::min<size_t>(fishesData.size(),
                                                                                        static_cast<size_t>(fishBuffer.count()))));
        // Logs one error for each transform without a record: 8 records and 10 transforms give
        // two.
        for (size_t i = fishesData.size(); i < fishesTransforms.size(); ++i)
            eng::Log::Error(
                "Fishes data smaller than transforms behaviours. This is using a combination of Game Objects "
                "rendering + GPU computation, it shouldnt happen.");
    }
    const size_t n = std::min(fishesData.size(), fishesTransforms.size());
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* fish = fishesTransforms[i].get();
        // A missing object is skipped with its record, so the later fish keep their index pairing.
        if (!fish) continue;
        const FishData& f = fishesData[i];
        fish->transform().SetPosition(f.position);
        // The difference comes down to the velocity, so the fish faces the way it swims.
        fish->transform().SetRotation(eng::Quat::LookRotation((f.position + f.velocity) - f.position, Vec3::up()));
    }
}

void ShoalwiseController::DrawInstanced(eng::Renderer& renderer) {
    if (!drawPending_) return;
    // Cleared before the checks below, so a request that cannot be drawn is dropped rather than
    // kept for a later pass.
    drawPending_ = false;
    if (!isActiveAndEnabled() || !gfxProfile || !gfxProfile->mesh || !_fishInstancedMaterial ||
        !drawArgsBuffer.IsValid() || !fishBuffer.IsValid())
        return;
    // A material made from a scene's names gets its shader at the first draw.
    if (!_fishInstancedMaterial->shader()) {
        _fishInstancedMaterial->SetShader(renderer.GetShader(gfxProfile->shader));
        if (!_fishInstancedMaterial->shader()) return;  // logged by the renderer
    }
    renderer.DrawMeshInstancedIndirect(*gfxProfile->mesh, 0, *_fishInstancedMaterial, instancingBounds, drawArgsBuffer,
                                       &props);
}

}  // namespace game
