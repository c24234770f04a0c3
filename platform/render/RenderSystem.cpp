/*
 * Runs one frame of drawing: OnRender copies the main camera's matrices into settings, opens a
 * frame on the Renderer, lets the registered mesh renderers, the onDraw subscribers and the
 * overlay queue their draws, then closes it. The Renderer issues its draw commands in EndFrame, so
 * a capture has to read the target after that call.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/log/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/render/Screenshot.h"
#include "platform/runtime/Time.h"
#include "platform/runtime/World.h"

namespace eng {

RenderSystem::RenderSystem(World& world) : EngineSystem(SystemOrder::Render), world_(world) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::Attach(Renderer* renderer, RenderTarget* target) {
    renderer_ = renderer;
    target_ = target;
}

void RenderSystem::RequestCapture(std::string path) { capturePath_ = std::move(path); }

std::shared_ptr<Mesh> RenderSystem::SharedMesh(const std::string& key, const std::function<Mesh()>& build) {
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    // The build function runs only for the first request of a key; later ones get the stored mesh,
    // which the map keeps alive.
    auto mesh = std::make_shared<Mesh>(build());
    meshes_.emplace(key, mesh);
    return mesh;
}

void RenderSystem::Register(MeshRenderer& r) { renderers_.emplace_back(&r); }

void RenderSystem::Unregister(MeshRenderer& r) {
    // The same pass drops refs that no longer resolve.
    std::erase_if(renderers_, [&](const Ref<MeshRenderer>& x) { return x.Address() == &r || !x; });
}

void RenderSystem::OnRender() {
    if (!renderer_ || !target_ || !renderer_->IsReady()) return;
    if (drawOnlyCaptures && capturePath_.empty()) return;
    // Without a camera the frame is just the sky (and the UI).
    if (Camera* camera = Camera::main()) {
        // Set before the projection is read, so that it can follow the target's current size.
        camera->SetViewportSize(target_->width(), target_->height());
        settings.view = camera->ViewMatrix();
        settings.projection = camera->ProjectionMatrix();
    }
    settings.time = Time::time();

    renderer_->BeginFrame(*target_, settings);
    for (const Ref<MeshRenderer>& r : renderers_)
        if (MeshRenderer* live = r.get(); live && live->isActiveAndEnabled()) live->Draw(*renderer_);
    onDraw.Invoke(*renderer_);
    // The overlay (the UI) built this frame's quads in its own render step.
    if (ScreenOverlay* overlay = world_.FindSystem<ScreenOverlay>()) overlay->SubmitTo(*renderer_);
    renderer_->EndFrame();
    ++framesDrawn_;

    if (!capturePath_.empty()) {
        captureOk_ = Screenshot::Capture(*target_, capturePath_);
        // Cleared even after a failed write: a request covers one frame and is not retried.
        capturePath_.clear();
    }
}

}  // namespace eng
