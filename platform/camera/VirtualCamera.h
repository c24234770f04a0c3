#pragma once
// A camera placement that the CameraBrain can put the main camera at.
//
// Every late frame (CameraSystem, after the late-frame hooks) the virtual
// camera works out its pose: at `follow`'s position plus `followOffset`
// (world axes) when it follows something, else where its own object is;
// looking at `lookAt` when set, else along its own object's rotation. The
// pose is written back to its own transform. `fieldOfView` is read then too,
// so game code may change it in any hook of the frame.
//
// The live one is the enabled virtual camera on an active object with the
// highest `priority`; of equal priorities the one enabled last wins.
#include <cstdint>

#include "platform/camera/CameraPose.h"
#include "platform/runtime/Component.h"

namespace eng {

class VirtualCamera : public Component {
    ENG_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    Ref<GameObject> follow;
    Vec3 followOffset{0, 0, 0};
    Ref<GameObject> lookAt;
    float fieldOfView = 60.0f;  // vertical, degrees

    static void DeclareFields(Fields<VirtualCamera>& f) {
        f.Field("priority", &VirtualCamera::priority)
            .Field("follow", &VirtualCamera::follow)
            .Field("followOffset", &VirtualCamera::followOffset)
            .Field("lookAt", &VirtualCamera::lookAt)
            .Field("fieldOfView", &VirtualCamera::fieldOfView);
    }

    // The pose this camera asks for now.
    CameraPose State() const;
    // Grows each time a virtual camera is enabled; breaks priority ties.
    uint64_t activationSerial() const { return activationSerial_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;
    uint64_t activationSerial_ = 0;
};

}  // namespace eng
