#pragma once
// Designer bookkeeping of an island. Nothing reads it: islands are
// configured on their own components.
#include <string>

#include "platform/object/Object.h"
#include "platform/runtime/GameObject.h"

namespace game {

struct Island {
    std::string name;
    eng::Ref<eng::GameObject> island;
    int price = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &Island::name)
            .Field("island", &Island::island)
            .Field("price", &Island::price).Range(0, 1000000000);
    }
};

}  // namespace game
