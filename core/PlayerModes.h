#pragma once
// Who the player steers. Saved as an int under "PlayerMode".
#include "platform/serialize/Fields.h"

namespace game {

enum class PlayerModes {
    Character = 0,
    Ship = 1,
};

}  // namespace game

ENG_ENUM_NAMES(game::PlayerModes, "Character", "Ship")
