#include "fishing/InventoryItemUI.h"

#include "platform/ui/NumberFormat.h"
#include "platform/ui/UiTweens.h"

namespace game {

using namespace eng;

void InventoryItemUI::UpdateCount(int count) {
    if (Text* label = countText.get()) label->text = NumberFormat::FormatInt(count);
    // The row's object goes inactive at once; its tweens still run, so a
    // hidden row ends up out of place and transparent, ready to slide in.
    if (count <= 0) {
        gameObject().SetActive(false);
        if (RectTransform* rect = container.get()) UiTweens::AnchorPos3D(*rect, Vec3{43, 0, 0}, 0.1f);
        if (CanvasGroup* group = canvasGroup.get()) UiTweens::Fade(*group, 0.0f, 0.1f);
    } else {
        gameObject().SetActive(true);
        if (RectTransform* rect = container.get()) UiTweens::AnchorPos3D(*rect, Vec3{0, 0, 0}, 0.2f);
        if (CanvasGroup* group = canvasGroup.get()) UiTweens::Fade(*group, 1.0f, 0.2f);
    }
}

}  // namespace game
