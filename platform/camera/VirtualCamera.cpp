/*
 * Registers with CameraSystem while enabled and works out its pose on request. State changes
 * nothing, so it can be called several times in a frame.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraSystem.h"
#include "platform/runtime/World.h"

namespace eng {

void VirtualCamera::OnEnable() { world().GetSystem<CameraSystem>().AddVirtualCamera(*this); }

void VirtualCamera::OnDisable() {
    if (auto* s = world().FindSystem<CameraSystem>()) s->RemoveVirtualCamera(*this);
}

CameraPose VirtualCamera::State() const {
    CameraPose p;
    const GameObject* f = follow.get();
    p.position = f ? f->transform().position() + followOffset : transform().position();
    p.rotation = transform().rotation();
    if (const GameObject* target = lookAt.get()) {
        Vec3 d = target->transform().position() - p.position;
        // A target within about 0.00001 units gives no usable direction, so the object's own
        // rotation stays.
        if (d.sqrMagnitude() > 1e-10f) p.rotation = Quat::LookRotation(d);
    }
    p.fieldOfView = fieldOfView;
    return p;
}

}  // namespace eng
