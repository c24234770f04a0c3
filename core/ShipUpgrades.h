#pragma once
// The five boat upgrades, one per figure of AllSpecs and named like it.
#include <array>
#include <string_view>

#include "core/AllSpecs.h"
#include "core/UpgradeData.h"

namespace game {

struct ShipUpgrades {
    UpgradeData speed;
    UpgradeData range;
    UpgradeData fishingSpeed;
    UpgradeData fishingCount;
    UpgradeData inventory;

    // Same order as AllSpecs::kNames.
    static constexpr std::array<UpgradeData ShipUpgrades::*, 5> kMembers{
        &ShipUpgrades::speed, &ShipUpgrades::range, &ShipUpgrades::fishingSpeed, &ShipUpgrades::fishingCount,
        &ShipUpgrades::inventory};

    // The upgrade with this field name, or null.
    UpgradeData* Find(std::string_view name) {
        for (size_t i = 0; i < AllSpecs::kNames.size(); ++i)
            if (AllSpecs::kNames[i] == name) return &(this->*kMembers[i]);
        return nullptr;
    }

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("speed", &ShipUpgrades::speed)
            .Field("range", &ShipUpgrades::range)
            .Field("fishingSpeed", &ShipUpgrades::fishingSpeed)
            .Field("fishingCount", &ShipUpgrades::fishingCount)
            .Field("inventory", &ShipUpgrades::inventory);
    }
};

}  // namespace game
