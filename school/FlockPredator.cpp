#include "school/FlockPredator.h"

namespace game {

}  // namespace game
