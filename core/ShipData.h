#pragma once
// One boat of the purchase series: its model and its base figures.
#include <string>

#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct ShipData {
    eng::Ref<eng::GameObject> modelTemplate;  // copied under the boat object
    float speed = 0;
    float range = 0;
    float inventory = 0;
    std::string icon;  // sprite of the purchase panel
    int price = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("modelTemplate", &ShipData::modelTemplate).Required()
            .Field("speed", &ShipData::speed).Range(0, 10000)
            .Field("range", &ShipData::range).Range(0, 10000)
            .Field("inventory", &ShipData::inventory).Range(0, 100000)
            .Field("icon", &ShipData::icon)
            .Field("price", &ShipData::price).Range(0, 1000000000);
    }
};

}  // namespace game
