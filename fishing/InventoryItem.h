#pragma once
// One fish type in the inventory: its name, the count last read from the
// store and its row on screen. A plain value, copied in and out of the list.
#include <string>

#include "fishing/InventoryItemUI.h"
#include "platform/object/Object.h"

namespace game {

struct InventoryItem {
    std::string name;
    int count = 0;
    eng::Ref<InventoryItemUI> ui;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &InventoryItem::name)
            .Field("count", &InventoryItem::count).Range(0, 1000000)
            .Field("ui", &InventoryItem::ui);
    }
};

}  // namespace game
