/*
 * Drives the Camera on its own object from the live virtual camera passed in each late frame. A
 * change is noticed by comparing with live_; the view at that moment is frozen in from_ and mixed
 * with the new camera's fresh pose until the time is up.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/runtime/World.h"

namespace eng {

void CameraBrain::OnEnable() { world().GetSystem<CameraSystem>().AddBrain(*this); }

void CameraBrain::OnDisable() {
    if (auto* s = world().FindSystem<CameraSystem>()) s->RemoveBrain(*this);
    blending_ = false;
}

CameraPose CameraBrain::CurrentPose() const {
    CameraPose p{transform().position(), transform().rotation(), 60.0f};
    if (const Camera* cam = GetComponent<Camera>()) p.fieldOfView = cam->fieldOfView;
    return p;
}

void CameraBrain::Apply(const CameraPose& pose) {
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = pose.fieldOfView;
    placed_ = true;
}

void CameraBrain::UpdateCameras(VirtualCamera* live, float dt) {
    if (!live) {
        // Forgetting the camera makes the next one count as a change, even if it is the same;
        // placed_ stays set, so that change may blend.
        live_.Reset();
        blending_ = false;
        return;
    }
    if (live != live_.get()) {
        blending_ = placed_ && !defaultBlend.IsCut();
        if (blending_) {
            // Read before this frame's Apply, so a change in mid-blend starts from the
            // half-blended view without a jump.
            from_ = CurrentPose();
            elapsed_ = 0;
            duration_ = defaultBlend.time;
        }
        live_ = live;
    }
    CameraPose pose = live->State();
    if (blending_) {
        // The frame that notices the change counts: the change happened
        // during the frame before it.
        elapsed_ += std::max(0.0f, dt);
        // Summed float deltas fall a hair short: 40 frames of 0.025 s end a 1 s blend.
        const float t = elapsed_ >= duration_ - 1e-5f ? 1.0f : elapsed_ / duration_;
        // Smoothstep: t 0.25 gives a weight of about 0.16, t 0.5 gives 0.5.
        const float w = t * t * (3.0f - 2.0f * t);
        pose = CameraPose::Blend(from_, pose, w);
        if (t >= 1.0f) blending_ = false;
    }
    Apply(pose);
}

}  // namespace eng
