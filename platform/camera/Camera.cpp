/*
 * Registers the component with the world's CameraSystem while it is enabled and converts points
 * between the world and viewport pixels. Both conversions rest on the vertical field of view, the
 * aspect of the viewport and the depth along the forward axis; the near and far planes affect only
 * the projection matrix.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/runtime/World.h"

namespace eng {

void Camera::OnEnable() { world().GetSystem<CameraSystem>().AddCamera(*this); }

void Camera::OnDisable() {
    // The system may be absent at this point, so it is looked up with a null check.
    if (auto* s = world().FindSystem<CameraSystem>()) s->RemoveCamera(*this);
}

void Camera::SetViewportSize(int width, int height) {
    // A size of 0 becomes 1, so aspect() and ScreenToWorldPoint never divide by zero.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// The projections are worked out directly rather than through the matrices:
// the same result, without the round trip through clip space losing digits
// far from the camera.
Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 local = transform().rotation().inverse() * (world - transform().position());
    const float tanHalf = std::tan(fieldOfView * MathUtil::Deg2Rad * 0.5f);
    const float depth = local.z;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // A point in the camera's own plane has no projection; it reports the viewport centre with z
    // 0.
    if (depth == 0) return {w * 0.5f, h * 0.5f, 0};
    // At 60 degrees and depth 10, local.y 5.77 gives ndcY of about 1, the top edge. A negative
    // depth flips both signs, so a point behind the camera comes out mirrored and callers must
    // look at z.
    const float ndcX = local.x / (depth * tanHalf * aspect());
    const float ndcY = local.y / (depth * tanHalf);
    return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, depth};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const float tanHalf = std::tan(fieldOfView * MathUtil::Deg2Rad * 0.5f);
    const float ndcX = screen.x / static_cast<float>(width_) * 2 - 1;
    const float ndcY = screen.y / static_cast<float>(height_) * 2 - 1;
    const float depth = screen.z;
    const Vec3 local{ndcX * depth * tanHalf * aspect(), ndcY * depth * tanHalf, depth};
    return transform().position() + transform().rotation() * local;
}

Mat4 Camera::ViewMatrix() const { return Mat4::View(transform().position(), transform().rotation()); }

Mat4 Camera::ProjectionMatrix() const { return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane); }

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    const CameraSystem* s = w->FindSystem<CameraSystem>();
    return s ? s->MainCamera() : nullptr;
}

}  // namespace eng
