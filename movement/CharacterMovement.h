#pragma once
// Whether the character's stick is deflected, as the last physics step saw it.
#include "platform/serialize/Fields.h"

namespace game {

enum class CharacterMovement {
    NotMoving = 0,
    Moving = 1,
};

}  // namespace game

ENG_ENUM_NAMES(game::CharacterMovement, "NotMoving", "Moving")
