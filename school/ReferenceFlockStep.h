#pragma once
// The school step written out exactly as the game's rules read, fish after
// fish, each fish scanning every other one in index order. It is the yardstick
// for FlockStep, which must give the same bits: keep every operation here in
// the written order and in 32-bit floats.
//
// Two guards that the plain rules lack are kept here as in FlockStep: two fish
// at the same point inside the radius skip that pair's separation (it would
// divide by a zero distance), and only live predators are passed in. A pass
// whose counts reach beyond the records it is given does nothing.
#include <span>

#include "school/FishData.h"
#include "school/FlockStepParams.h"

namespace game {

class ReferenceFlockStep {
public:
    ReferenceFlockStep() = delete;
    static void Run(const FlockStepParams& params, std::span<FishData> fishesData);
};

}  // namespace game
