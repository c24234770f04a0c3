#pragma once
// Puts the main camera (the Camera on the brain's own object) where the live
// virtual camera is, every late frame (CameraSystem, after the late-frame
// hooks).
//
// When the live virtual camera changes, the view goes over by
// `defaultBlend` as it is at that moment: a cut lands at once; an ease-in-
// out blend moves position (lerp), rotation (slerp) and field of view from
// the view as it was at the change to the new camera's (still moving) pose,
// weighted by smoothstep of the elapsed share of the blend time. The first
// live camera is always cut to. With no virtual camera live the main camera
// is left where it is.
#include "platform/camera/CameraBlendDefinition.h"
#include "platform/camera/CameraPose.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/Component.h"

namespace eng {

class VirtualCamera;

class CameraBrain : public Component {
    ENG_COMPONENT(CameraBrain)
public:
    CameraBlendDefinition defaultBlend;

    static void DeclareFields(Fields<CameraBrain>& f) { f.Field("defaultBlend", &CameraBrain::defaultBlend); }

    VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
    bool IsBlending() const { return blending_; }

    // One late frame with `live` (may be null) as the live virtual camera;
    // called by CameraSystem.
    void UpdateCameras(VirtualCamera* live, float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CameraPose CurrentPose() const;
    void Apply(const CameraPose& pose);

    Ref<VirtualCamera> live_;
    CameraPose from_;
    float elapsed_ = 0;
    float duration_ = 0;
    bool blending_ = false;
    bool placed_ = false;  // a pose was applied once: later changes may blend
};

}  // namespace eng
