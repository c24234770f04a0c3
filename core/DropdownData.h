#pragma once
// A fish type picked from the catalogue: `index` into Definations::fishes
// is what the game uses; `name` is only for the designer's eyes.
#include <string>

namespace game {

struct DropdownData {
    std::string name;
    int index = 0;

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &DropdownData::name).Field("index", &DropdownData::index);
    }
};

}  // namespace game
