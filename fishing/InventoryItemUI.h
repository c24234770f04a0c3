#pragma once
// One row of the inventory on screen: a fish type's icon and carried count.
// A row with nothing carried is hidden and left slid 43 units to the right
// and transparent, so that the next catch of its type slides it in.
#include "platform/runtime/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace game {

class InventoryItemUI : public eng::Component {
    ENG_COMPONENT(InventoryItemUI)
public:
    eng::Ref<eng::Text> countText;
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::RectTransform> container;  // the part that slides sideways
    eng::Ref<eng::CanvasGroup> canvasGroup;

    static void DeclareFields(eng::Fields<InventoryItemUI>& f) {
        f.Field("countText", &InventoryItemUI::countText).Required()
            .Field("icon", &InventoryItemUI::icon).Required()
            .Field("container", &InventoryItemUI::container).Required()
            .Field("canvasGroup", &InventoryItemUI::canvasGroup).Required();
    }

    // Shows the count, then hides the row (count 0 or less) or shows it, and
    // starts the slide and fade toward that state. Earlier slides and fades
    // are left running beside the new ones.
    void UpdateCount(int count);
};

}  // namespace game
