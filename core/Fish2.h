#pragma once
// One catchable fish type. Its `name` is its identity everywhere: the
// inventory, the shops and the saved keys (name + "InventoryItem",
// name + "FishSatate") all go by this exact string.
#include <string>

#include "platform/math/Vec2.h"
#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct Fish2 {
    std::string name;
    int price = 0;                      // coins for one fish at a shop
    std::string icon;                   // sprite of the inventory row
    std::string iconSimple;             // sprite on the shop sign and popup
    eng::Ref<eng::GameObject> visual;   // template that flies to the boat on a catch
    eng::Ref<eng::GameObject> shopVisual;  // template shown at a shop's display points
    eng::Vec2 speed{3.0f, 3.5f};        // swim speed range of the school
    int count = 0;                      // fish in one school
    float respawnTime = 0;              // seconds until a caught fish is back

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &Fish2::name)
            .Field("price", &Fish2::price).Range(0, 1000000)
            .Field("icon", &Fish2::icon)
            .Field("iconSimple", &Fish2::iconSimple)
            .Field("visual", &Fish2::visual).Required()
            .Field("shopVisual", &Fish2::shopVisual)
            .Field("speed", &Fish2::speed)
            .Field("count", &Fish2::count).Range(0, 20000)
            .Field("respawnTime", &Fish2::respawnTime);
    }
};

}  // namespace game
