#pragma once
// What the render system draws over the frame, after every mesh renderer and
// every onDraw subscriber: the UI. A world system that is also a
// ScreenOverlay is found by the render system each frame, so the render
// layer needs nothing of what sits above it.
namespace eng {

class Renderer;

class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Called inside the renderer's frame, after the 3D scene; sends the
    // quads built in this frame's render step. Draws only: it may not
    // change the scene.
    virtual void SubmitTo(Renderer& renderer) const = 0;
};

}  // namespace eng
