#pragma once
// What one frame is drawn with: the camera, the sun and the sky.
#include <optional>

#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"

namespace eng {

struct FrameSettings {
    // World to camera (Mat4::View / LookAt) and camera to clip (Mat4::Perspective).
    Mat4 view;
    Mat4 projection = Mat4::Perspective(60, 9.0f / 16.0f, 0.3f, 500);
    // Direction the sunlight travels (from the sun toward the ground).
    Vec3 sunDirection = Vec3{0.35f, -1.0f, 0.55f}.normalized();
    Rgba sunColor{0.9f, 0.86f, 0.78f, 1};
    // Light from everywhere; the sky half is this, the ground half a bit darker.
    Rgba ambient{0.45f, 0.5f, 0.6f, 1};
    Rgba clearColor{0.55f, 0.78f, 0.95f, 1};
    // Seconds; drives waves and fish tails.
    float time = 0;

    // Sun shadow: a depth map over a square of 2 * shadowExtent world units
    // around shadowCenter (default: where the camera's view meets y = 0, or a
    // point ahead of the camera when it looks above the horizon).
    bool shadows = true;
    float shadowExtent = 30;
    std::optional<Vec3> shadowCenter;
};

}  // namespace eng
