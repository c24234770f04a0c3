#pragma once
// The world's cameras: the enabled Cameras (for Camera::main()), the enabled
// virtual cameras and the brains. Every late frame, after the game's
// late-frame hooks, it writes each virtual camera's pose to its transform
// and lets each brain place its camera.
#include <cstdint>
#include <vector>

#include "platform/object/Object.h"
#include "platform/runtime/EngineSystem.h"

namespace eng {

class Camera;
class CameraBrain;
class VirtualCamera;
class World;

class CameraSystem : public EngineSystem {
public:
    explicit CameraSystem(World& world);

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    Camera* MainCamera() const;

    void AddVirtualCamera(VirtualCamera& camera);
    void RemoveVirtualCamera(VirtualCamera& camera);
    // The highest priority among the enabled virtual cameras; ties go to the
    // one enabled last. nullptr when there is none.
    VirtualCamera* LiveVirtualCamera() const;

    void AddBrain(CameraBrain& brain);
    void RemoveBrain(CameraBrain& brain);

    void OnLateFrame(float dt) override;

private:
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<VirtualCamera>> virtualCameras_;
    std::vector<Ref<CameraBrain>> brains_;
    uint64_t nextSerial_ = 0;
};

}  // namespace eng
