#pragma once
// Where a school's fish are stepped.
#include "platform/serialize/Fields.h"

namespace game {

enum class FlockComputationMode : int {
    CPU = 0,                 // on the main thread, every frame
    CPU_AND_ONE_THREAD = 1,  // on one background worker
    GPU = 2,                 // in the compute kernel "CSMain"
};

}  // namespace game

ENG_ENUM_NAMES(game::FlockComputationMode, "CPU", "CPU_AND_ONE_THREAD", "GPU")
