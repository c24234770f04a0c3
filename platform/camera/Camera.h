#pragma once
// A perspective camera: what the renderer draws from, and the projections
// between the world and the screen that the UI uses to pin widgets to
// objects.
//
// Screen points are in pixels from the bottom-left corner of the viewport;
// their z is the depth in front of the camera along its forward axis (a
// point behind the camera gets a negative z). The camera looks along its
// object's +z.
#include "platform/math/Mat4.h"
#include "platform/math/Vec3.h"
#include "platform/runtime/Component.h"

namespace eng {

class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    static void DeclareFields(Fields<Camera>& f) {
        f.Field("fieldOfView", &Camera::fieldOfView)
            .Field("nearClipPlane", &Camera::nearClipPlane)
            .Field("farClipPlane", &Camera::farClipPlane);
    }

    // The renderer or the window sets the size it draws at.
    void SetViewportSize(int width, int height);
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // `screen.z` is the depth in front of the camera of the wanted point.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    // The first enabled camera on an active object tagged "MainCamera", else
    // the first enabled camera, else nullptr (in the current world).
    static Camera* main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int width_ = 540;
    int height_ = 960;
};

}  // namespace eng
