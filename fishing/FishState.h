#pragma once
// Whether one fish type may be caught. Appended per catalogue type at start;
// designers may also place entries in the scene, but a later entry for the
// same name overrides an earlier one.
#include <string>

namespace game {

struct FishState {
    std::string name;     // the catalogue record's name
    bool active = false;  // unlocked

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("name", &FishState::name).Field("active", &FishState::active);
    }
};

}  // namespace game
