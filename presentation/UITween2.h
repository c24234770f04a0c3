#pragma once
// Shows and hides a UI panel (an object with a CanvasGroup and a
// RectTransform) by fading its group alpha and sliding its anchored
// position, and can hide it again by itself after `autoHideDelay`.
//
// Show() and Hide() return at once and never cancel what is running: each
// call starts its tweens beside any earlier ones. Callers read `visible` to
// avoid showing a panel twice or hiding a hidden one; it turns true when an
// enter fade completes and false when an exit fade completes, never at any
// other moment.
//
// With `playOnStart` the panel shows itself each time it is enabled and
// again before its first frame (so twice on its first activation). A
// pending auto-hide ends without effect if the panel's object is deactivated
// or destroyed first.
#include "platform/runtime/Component.h"
#include "presentation/AlphaCanvas.h"
#include "presentation/MoveRect.h"

namespace game {

class UITween2 : public eng::Component {
    ENG_COMPONENT(UITween2)
public:
    bool playOnStart = false;
    AlphaCanvas alphaCanvas;
    MoveRect moveRect;
    bool autoHide = false;
    float autoHideDelay = 0;  // seconds from a Show to its scheduled hide
    bool visible = false;

    static void DeclareFields(eng::Fields<UITween2>& f) {
        f.Field("playOnStart", &UITween2::playOnStart)
            .Field("alphaCanvas", &UITween2::alphaCanvas)
            .Field("moveRect", &UITween2::moveRect)
            .Field("autoHide", &UITween2::autoHide)
            .Field("autoHideDelay", &UITween2::autoHideDelay)
            .Field("visible", &UITween2::visible)
            // For buttons that open and close a panel in the scene file.
            .Method("Show", &UITween2::Show)
            .Method("Hide", &UITween2::Hide);
    }

    // Enter fade, then enter slide, then (with autoHide) the hide routine.
    void Show();
    // Exit fade, then exit slide.
    void Hide();

protected:
    void OnEnable() override;
    void OnFirstFrame() override;

private:
    void EnterFade();
    void ExitFade();
    void Slide(const MoveRectData& data);
    eng::Routine AutoHide();
};

}  // namespace game
