#pragma once
// The music tracks and loops the game asks for by name.
#include "platform/serialize/Fields.h"

namespace game {

enum class Musics {
    background = 0,
    backgroundOnIsland = 1,
    walking = 2,
    boatMoving = 3,
};

}  // namespace game

ENG_ENUM_NAMES(game::Musics, "background", "backgroundOnIsland", "walking", "boatMoving")
