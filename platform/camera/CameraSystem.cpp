/*
 * Keeps enabled cameras, virtual cameras and brains in lists, in the order they were added, and
 * drives them once per late frame. Every add first drops the same object, so a list never holds it
 * twice and a re-added one moves to the end. The late frame writes virtual camera poses first,
 * then picks the live one and hands it to the brains.
 */
#include "platform/camera/CameraSystem.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"

namespace eng {

namespace {
template <class T>
void Drop(std::vector<Ref<T>>& list, const T& item) {
    // References that have gone empty are swept out in the same pass.
    std::erase_if(list, [&](const Ref<T>& r) { return r.Address() == &item || !r; });
}
}  // namespace

CameraSystem::CameraSystem(World&) : EngineSystem(SystemOrder::Camera) {}

void CameraSystem::AddCamera(Camera& camera) {
    Drop(cameras_, camera);
    cameras_.emplace_back(&camera);
}

void CameraSystem::RemoveCamera(Camera& camera) { Drop(cameras_, camera); }

Camera* CameraSystem::MainCamera() const {
    Camera* first = nullptr;
    for (const Ref<Camera>& r : cameras_) {
        Camera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void CameraSystem::AddVirtualCamera(VirtualCamera& camera) {
    Drop(virtualCameras_, camera);
    // Enabling again takes a fresh, higher serial: of two cameras at priority 10 with serials 1
    // and 2, re-adding the first gives it 3 and it wins the tie.
    camera.activationSerial_ = ++nextSerial_;
    virtualCameras_.emplace_back(&camera);
}

void CameraSystem::RemoveVirtualCamera(VirtualCamera& camera) { Drop(virtualCameras_, camera); }

VirtualCamera* CameraSystem::LiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& r : virtualCameras_) {
        VirtualCamera* v = r.get();
        if (!v || !v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationSerial() > best->activationSerial()))
            best = v;
    }
    return best;
}

void CameraSystem::AddBrain(CameraBrain& brain) {
    Drop(brains_, brain);
    brains_.emplace_back(&brain);
}

void CameraSystem::RemoveBrain(CameraBrain& brain) { Drop(brains_, brain); }

void CameraSystem::OnLateFrame(float dt) {
    for (const Ref<VirtualCamera>& r : virtualCameras_) {
        VirtualCamera* v = r.get();
        if (!v || !v->isActiveAndEnabled()) continue;
        CameraPose p = v->State();
        v->transform().SetPositionAndRotation(p.position, p.rotation);
    }
    VirtualCamera* live = LiveVirtualCamera();
    // A null `live` is passed on too.
    for (const Ref<CameraBrain>& r : brains_)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->UpdateCameras(live, dt);
}

}  // namespace eng
