#pragma once
// A body's saved place (the boat's or the character's): the position and
// the Euler rotation stored as vectors under two keys. Each is applied only
// when all three of its values are finite. A NaN or an infinity (a damaged
// or hand-edited save, or one written by a build that let a NaN through)
// would otherwise put the body nowhere on every launch: it keeps its scene
// placement for that part instead, as with a missing value, with a warning
// naming the key, and the next auto-save writes good values over it.
#include <string_view>

namespace eng {
class Transform;
}

namespace game {

void RestoreSavedPlacement(eng::Transform& transform, std::string_view positionKey, std::string_view rotationKey);

}  // namespace game
