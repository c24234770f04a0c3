#pragma once
// The fish the player carries, one count per catalogue fish type. The store
// holds the truth (name + "InventoryItem", written at every change); the
// counts here and `totalItemCount` are caches brought up to date after every
// AddItem and RemoveItem, and each row shows its type's stored count.
//
// Hooks:
//  OnCreate      sets Instance.
//  OnFirstFrame  resolves the catalogue and the game controller and makes one
//                row per fish type, in catalogue order, under
//                `inventoryContainer`. No rows are added later.
#include <string>
#include <string_view>
#include <vector>

#include "fishing/InventoryItem.h"
#include "platform/runtime/Component.h"

namespace game {

class Definations;
class GameController;

class InventoryController : public eng::Component {
    ENG_COMPONENT(InventoryController)
public:
    static inline eng::Ref<InventoryController> Instance;

    eng::Ref<Definations> defs;
    eng::Ref<GameController> gameController;
    int totalItemCount = 0;  // sum of the stored counts of the catalogue's types
    std::vector<InventoryItem> items;  // catalogue order
    eng::Ref<eng::GameObject> inventoryContainer;

    static void DeclareFields(eng::Fields<InventoryController>& f);

    // Adds `count` to the stored count of `name`, then refreshes. Does not
    // check the capacity: callers ask CanAdd first.
    void AddItem(std::string_view name, int count);
    // Stores 0 for `name` (the whole type is emptied), then refreshes.
    void RemoveItem(std::string_view name);
    // True while the boat's inventory figure is above the number carried;
    // the figure is read at every call, so an upgrade counts at once.
    bool CanAdd() const;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Refresh();
};

}  // namespace game
