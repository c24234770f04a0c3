#pragma once
// Draws the world every frame: the main camera's view of every enabled
// MeshRenderer, then whatever subscribed to onDraw (instanced schools), then
// the world's ScreenOverlay system (the UI), into the attached target.
// Without an attached renderer (logic tests, a machine without GL) it draws
// nothing and costs nothing.
//
// Runs after the overlay system has built its quads (its order is higher).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Callback.h"
#include "platform/object/Object.h"
#include "platform/render/FrameSettings.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class Mesh;
class MeshRenderer;
class Renderer;
class RenderTarget;
class World;

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // The renderer and target must outlive the attachment (null detaches).
    void Attach(Renderer* renderer, RenderTarget* target);
    Renderer* renderer() const { return renderer_; }
    RenderTarget* target() const { return target_; }

    // Sun, ambient light and sky of every frame (the camera comes from
    // the main camera).
    FrameSettings settings;

    // Raised inside the frame, after the mesh renderers, with the renderer.
    CallbackList<Renderer&> onDraw;

    // Writes a PNG of the next frame drawn.
    void RequestCapture(std::string path);
    // Draws only the frames that are captured (a headless run that keeps
    // only its pictures spends nothing on the others).
    bool drawOnlyCaptures = false;
    // Whether a capture waits for the next frame drawn.
    bool capturePending() const { return !capturePath_.empty(); }
    // False when the last requested capture could not be written.
    bool lastCaptureOk() const { return captureOk_; }
    int framesDrawn() const { return framesDrawn_; }

    // One mesh per distinct key, shared by every renderer asking for it.
    std::shared_ptr<Mesh> SharedMesh(const std::string& key, const std::function<Mesh()>& build);

    void Register(MeshRenderer& r);
    void Unregister(MeshRenderer& r);

    void OnRender() override;

private:
    World& world_;
    Renderer* renderer_ = nullptr;
    RenderTarget* target_ = nullptr;
    std::vector<Ref<MeshRenderer>> renderers_;
    std::unordered_map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::string capturePath_;
    bool captureOk_ = true;
    int framesDrawn_ = 0;
};

}  // namespace eng
