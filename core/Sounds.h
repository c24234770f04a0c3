#pragma once
// The sound effects the game asks for by name.
#include "platform/serialize/Fields.h"

namespace game {

enum class Sounds {
    islandUnlocked = 0,
    upgrade = 1,
    selling = 2,
    fishCathed = 3,
    switchPlayerMode = 4,
};

}  // namespace game

ENG_ENUM_NAMES(game::Sounds, "islandUnlocked", "upgrade", "selling", "fishCathed", "switchPlayerMode")
