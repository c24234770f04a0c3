#pragma once
// The world's UI: canvases and world labels, laid out, hit-tested and drawn.
//
// Every frame:
//  - OnFrameBegin: pointer presses and releases from the input system are
//    hit-tested (one pointer at a time: the first finger down); a press and
//    a release over the same interactable button is a click, and its
//    onClick runs here (before the frame's hooks). The input script's
//    `click` and `tap` commands arrive through its onClick / onTap, which
//    this system subscribes to when it is made (it makes the InputSystem if
//    there is none yet).
//  - OnRender: layout groups are arranged, the frame's quads are built into
//    drawList() and, when a renderer is attached and inside its frame, handed
//    to it as screen quads (over the 3D scene).
//
// Hit testing goes by drawing order: canvases by sorting order, then the
// hierarchy (a parent under its children, later siblings over earlier
// ones). The topmost graphic under the point that is a raycast target, on
// an active object, enabled, and not under a canvas group that blocks no
// raycasts or has a combined alpha of 0, takes the press; the press then
// belongs to the first enabled Button on that graphic's object or its
// parents (if any). Graphics under the press that lie below it get nothing.
//
// Pointer points are screen pixels with the origin at the top left (as SDL
// and Rect2D count them); Tap takes 0..1 of the screen from the top left.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/object/Object.h"
#include "platform/render/Rect2D.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/runtime/EngineSystem.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSpace.h"

namespace eng {

class Button;
class Canvas;
class GameObject;
class Graphic;
class Renderer;
class World;
class WorldText;
class WorldSprite;

class UiSystem : public EngineSystem, public ScreenOverlay {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // ---- screen ---------------------------------------------------------
    // The screen size in pixels: the size set here, or else the main
    // camera's viewport, or else 1080 x 1920.
    Vec2i viewportSize() const;
    // (0, 0) goes back to following the main camera.
    void SetViewportSize(Vec2i pixels);
    // Reference size for world labels' canvas units (matched by width).
    Vec2 worldLabelReference{1080, 1920};

    // World point -> (x, y in pixels from the top left, depth in front of
    // the camera). The default uses the world's main camera; without a
    // camera world labels are not drawn.
    using WorldProjection = std::function<std::optional<Vec3>(Vec3 world)>;
    void SetWorldProjection(WorldProjection projection) { projection_ = std::move(projection); }

    // ---- layout and hit testing -------------------------------------------
    // Arranges every layout group now (drawing and hit tests do it anyway).
    void UpdateLayout();
    // The topmost graphic that takes a press at this point, or null.
    Graphic* Raycast(Vec2 screenTopLeft);
    // Whether a press at this point would land on the UI.
    bool IsPointerOverUi(Vec2 screenTopLeft) { return Raycast(screenTopLeft) != nullptr; }
    // The button a press at this point belongs to, or null.
    Button* ButtonAt(Vec2 screenTopLeft);
    // Where the first graphic on `object` lies on the screen now, as hit
    // testing sees it (pixels from the top left); nothing when the object
    // draws no graphic (inactive, or under an inactive parent or canvas).
    std::optional<Rect2D> ScreenRectOf(const GameObject& object);
    // What is on the screen now, one rectangle per widget: a widget is an
    // object directly under a canvas (named by its scene id, else its name),
    // its rectangle the union of every graphic under it that is drawn this
    // frame with some opacity. In drawing order of the widgets' first graphics.
    struct WidgetExtent {
        std::string name;
        Rect2D rect;
    };
    std::vector<WidgetExtent> VisibleWidgets();

    // ---- pointer ----------------------------------------------------------
    void PointerDown(Vec2 screenTopLeft);
    // Returns whether a button was clicked.
    bool PointerUp(Vec2 screenTopLeft);
    // Clicks the first interactable button on the first active object with
    // this name (in creation order) or on its children, depth first; other
    // objects of the same name are tried in turn. Visibility and hit
    // testing play no part. Returns false (with a warning) when there is none.
    bool Click(const std::string& objectName);
    // A press and a release at 0..1 of the screen from the top left.
    bool Tap(Vec2 normalisedTopLeft);

    // ---- drawing ------------------------------------------------------------
    // Builds the frame's quads (layout first) and returns them.
    const UiDrawList& BuildDrawList();
    const UiDrawList& drawList() const { return drawList_; }
    // Sends the last built quads to a renderer that is inside its frame.
    void SubmitTo(Renderer& renderer) const override;

    void OnFrameBegin(float dt) override;
    void OnRender() override;

    // ---- used by the components -------------------------------------------
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void AddWorldText(WorldText* label);
    void RemoveWorldText(WorldText* label);
    void AddWorldSprite(WorldSprite* sprite);
    void RemoveWorldSprite(WorldSprite* sprite);

private:
    struct Element {
        Graphic* graphic;
        UiSpace space;
        float alpha;
        bool blocks;
    };
    struct Tint {
        const Graphic* graphic;
        Rgba tint;
    };
    struct PlacedLabel {
        WorldText* label;    // one of the two
        WorldSprite* sprite;
        Vec3 screen;  // pixels from the top left, depth
    };
    void Collect();
    void Visit(GameObject& object, const UiSpace& parent, float alpha, bool blocks, bool root);
    void DrawWorldLabels();
    std::optional<Vec3> Project(Vec3 world) const;
    Rgba TintOf(const Graphic* g) const;
    void ReleasePress();

    World& world_;
    Vec2i viewport_{};
    WorldProjection projection_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<WorldText>> worldTexts_;
    std::vector<Ref<WorldSprite>> worldSprites_;
    std::vector<Canvas*> sortedCanvases_;
    std::vector<Element> elements_;
    std::vector<Tint> tints_;
    std::vector<PlacedLabel> labels_;
    UiDrawList drawList_;
    Ref<Button> pressed_;
    // The finger (or mouse) whose press is being followed.
    std::optional<int64_t> pointerId_;
    std::shared_ptr<UiSystem*> alive_;
};

}  // namespace eng
