#pragma once
// The boat's five performance figures. The boat keeps its base figures in
// one (ShipController::specs), the game controller the effective ones in
// another (GameController::totalSpecs).
//
// Figures are paired with their upgrades (ShipUpgrades) and with their saved
// level keys (name + "Spec") by field name, so kNames below, the fields here
// and the fields of ShipUpgrades must keep the same names and order.
#include <array>
#include <string_view>

namespace game {

struct AllSpecs {
    float speed = 0;
    float range = 0;
    float fishingSpeed = 0;
    float fishingCount = 0;
    float inventory = 0;

    static constexpr std::array<std::string_view, 5> kNames{"speed", "range", "fishingSpeed", "fishingCount",
                                                            "inventory"};
    static constexpr std::array<float AllSpecs::*, 5> kMembers{&AllSpecs::speed, &AllSpecs::range,
                                                                &AllSpecs::fishingSpeed, &AllSpecs::fishingCount,
                                                                &AllSpecs::inventory};

    // The figure with this field name, or null for a name that is none.
    float* Find(std::string_view name) {
        for (size_t i = 0; i < kNames.size(); ++i)
            if (kNames[i] == name) return &(this->*kMembers[i]);
        return nullptr;
    }
    const float* Find(std::string_view name) const { return const_cast<AllSpecs*>(this)->Find(name); }

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("speed", &AllSpecs::speed)
            .Field("range", &AllSpecs::range)
            .Field("fishingSpeed", &AllSpecs::fishingSpeed)
            .Field("fishingCount", &AllSpecs::fishingCount)
            .Field("inventory", &AllSpecs::inventory);
    }
};

}  // namespace game
