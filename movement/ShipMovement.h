#pragma once
// Whether the boat's stick is deflected, as the last physics step saw it.
#include "platform/serialize/Fields.h"

namespace game {

enum class ShipMovement {
    NotMoving = 0,
    Moving = 1,
};

}  // namespace game

ENG_ENUM_NAMES(game::ShipMovement, "NotMoving", "Moving")
