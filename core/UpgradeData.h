#pragma once
// One boat upgrade: whether it gets a row, its price curve and what one level
// adds to the matching figure. The price at level L is
// (priceMultiplier ^ L) * startPrice in floats, truncated to an int.
#include <string>

#include "platform/math/Rgba.h"

namespace game {

struct UpgradeData {
    bool active = true;  // an inactive upgrade has no row, so its level stays put
    int startPrice = 0;
    float increaseRate = 0;
    bool isInt = false;  // designer flag, not read
    float priceMultiplier = 0;
    std::string icon;    // sprite
    eng::Rgba iconColor{0, 0, 0, 0};
    std::string header;
    std::string descriptionText;  // "%current%" and "%next%" are replaced

    template <class F>
    static void DeclareFields(F& f) {
        f.Field("active", &UpgradeData::active)
            .Field("startPrice", &UpgradeData::startPrice).Range(0, 1000000000)
            .Field("increaseRate", &UpgradeData::increaseRate)
            .Field("isInt", &UpgradeData::isInt)
            .Field("priceMultiplier", &UpgradeData::priceMultiplier).Range(0, 100)
            .Field("icon", &UpgradeData::icon)
            .Field("iconColor", &UpgradeData::iconColor)
            .Field("header", &UpgradeData::header)
            .Field("descriptionText", &UpgradeData::descriptionText);
    }
};

}  // namespace game
