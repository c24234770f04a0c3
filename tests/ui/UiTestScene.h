#pragma once
// A canvas on a 1080 x 1920 screen (scale 1) and helpers to hang UI
// rectangles under it.
#include <string>

#include "TestWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

struct UiTestScene {
    testsupport::TestWorld t;
    eng::UiSystem& ui = t.world().GetSystem<eng::UiSystem>();
    eng::GameObject* canvasObject = nullptr;
    eng::Canvas* canvas = nullptr;

    UiTestScene() {
        ui.SetViewportSize({1080, 1920});
        canvasObject = t.Create("Canvas");
        canvas = canvasObject->AddComponent<eng::Canvas>();
    }

    // A rectangle with both anchors at `anchor` (pivot centred by default).
    eng::RectTransform* Rect(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 position,
                             eng::Vec2 size, eng::Vec2 pivot = {0.5f, 0.5f}) {
        eng::GameObject* o = t.Create(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<eng::RectTransform>();
        rt->SetAnchors(anchor);
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    // The same with an image on it.
    eng::Image* ImageRect(const std::string& name, eng::GameObject* parent, eng::Vec2 anchor, eng::Vec2 position,
                          eng::Vec2 size) {
        return Rect(name, parent, anchor, position, size)->gameObject().AddComponent<eng::Image>();
    }
};
