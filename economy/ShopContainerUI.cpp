/*
 * Keeps a screen panel over a world point: Show and Hide flip the flag that the late-frame step
 * checks, so the panel is placed anew only between those two calls.
 */
#include "economy/ShopContainerUI.h"

#include "platform/ui/RectTransform.h"
#include "presentation/UITween2.h"

namespace game {

using namespace eng;

void ShopContainerUI::DeclareFields(Fields<ShopContainerUI>& f) {
    f.Field("active", &ShopContainerUI::active)
        .Field("pivot", &ShopContainerUI::pivot)
        .Field("mainCamera", &ShopContainerUI::mainCamera)
        .Field("uiTween", &ShopContainerUI::uiTween).Required();
}

void ShopContainerUI::OnFirstFrame() { mainCamera = Camera::main(); }

void ShopContainerUI::Show() {
    active = true;
    if (UITween2* tween = uiTween.get()) tween->Show();
}

void ShopContainerUI::Hide() {
    active = false;
    if (UITween2* tween = uiTween.get()) tween->Hide();
}

void ShopContainerUI::OnLateFrame() {
    if (!active) return;
    // The references are resolved anew on every pass; if one is empty, the placement is skipped
    // and the panel keeps its last position.
    const Camera* camera = mainCamera.get();
    const GameObject* point = pivot.get();
    RectTransform* rect = GetComponent<RectTransform>();
    if (!camera || !point || !rect) return;
    const Vec3 screen = camera->WorldToScreenPoint(point->transform().position());
    rect->SetScreenPosition({screen.x, screen.y});
}

}  // namespace game
