#pragma once
// The kind of ad asked for last (AdsManager.adType).
#include "platform/serialize/Fields.h"

namespace game {

enum class adTypes { Interstitial = 0, Rewarded = 1 };

}  // namespace game

ENG_ENUM_NAMES(game::adTypes, "Interstitial", "Rewarded")
