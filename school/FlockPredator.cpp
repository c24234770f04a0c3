#include "school/FlockPredator.h"

namespace game {

ENG_REGISTER_COMPONENT(FlockPredator);

}  // namespace game
