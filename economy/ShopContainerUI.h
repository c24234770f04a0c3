#pragma once
// The price popup of a shop: a screen panel that hangs over a point of the
// world while the character is near the shop. Made by the shop's Init from
// the catalogue's popup template, under the overlays container.
//
// Late in every frame, while `active`, the popup is put at the screen point
// of `pivot` as the main camera sees it; hidden, it stays where it was last
// placed while its hide tween plays.
#include "platform/camera/Camera.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"

namespace game {

class UITween2;

class ShopContainerUI : public eng::Component {
    ENG_COMPONENT(ShopContainerUI)
public:
    bool active = false;
    eng::Ref<eng::GameObject> pivot;
    eng::Ref<eng::Camera> mainCamera;
    eng::Ref<UITween2> uiTween;

    static void DeclareFields(eng::Fields<ShopContainerUI>& f);

    // active, then the tween.
    void Show();
    void Hide();

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;
};

}  // namespace game
