#pragma once
// A fish type of the older single-fish spawner. Only `name` (handed to the
// inventory on a catch) and `fishTemplate` are read by the game.
#include <string>

#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct Fish {
    std::string name;
    eng::Ref<eng::GameObject> fishTemplate;
    int price = 0;
    std::string icon;
    std::string iconSimple;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &Fish::name)
            .Field("fishTemplate", &Fish::fishTemplate)
            .Field("price", &Fish::price).Range(0, 1000000)
            .Field("icon", &Fish::icon)
            .Field("iconSimple", &Fish::iconSimple);
    }
};

}  // namespace game
