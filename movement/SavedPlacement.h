#pragma once
// A body's saved place (the boat's or the character's): the position and
// the Euler rotation stored as vectors under two keys. Each is applied only
// when all three of its values are finite. A NaN or an infinity (a damaged
// or hand-edited save, or one written by a build that let a NaN through)
// would otherwise put the body nowhere on every launch: it keeps its scene
// placement for that part instead, as with a missing value, with a warning
// naming the key, and the next auto-save writes good values over it. A
// position farther than kMaxPlaceDistance from the world's origin on any
// axis is refused the same way: no body of the game gets there in play.
#include <string_view>

namespace eng {
class Transform;
}

namespace game {

// Metres; the islands and their sea lie within a few hundred.
inline constexpr float kMaxPlaceDistance = 100000.0f;

void RestoreSavedPlacement(eng::Transform& transform, std::string_view positionKey, std::string_view rotationKey);
// Stores the body's place under the two keys, unless its position is not
// finite or past kMaxPlaceDistance: then the saved place stays as it was and
// a warning (once per key and run of bad places) names the key.
void SavePlacement(const eng::Transform& transform, std::string_view positionKey, std::string_view rotationKey);

}  // namespace game
