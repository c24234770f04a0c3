#pragma once
// The working memory of FlockStep, handed to its lane kernels as plain
// pointers: FlockStep sizes every array from the fish count before a pass, so
// the kernels never allocate and never call into code compiled for other
// instruction sets.
#include <cstdint>

#include "school/FishData.h"
#include "school/FlockStepParams.h"

namespace game {

struct FlockStepStats {
    int fish = 0;
    int plainScans = 0;    // fish whose neighbours came from the run from index 0 alone
    int gridSearches = 0;  // fish that asked the grid
    int plainToEnd = 0;    // fish that ran plainly to the end instead
    long visited = 0;      // grid entries looked at
    int recomputed = 0;    // fish computed again because a fish of their group came inside the radius
    bool usedGrid = false;
    bool fellBack = false;  // the pass ran the reference step
    int lanes = 0;          // fish stepped side by side
};

// The pass's parameters as plain values (see FlockStepParams).
struct FlockKernelInput {
    int count = 0;
    const CollisionArea* obstacles = nullptr;
    int obstacleCount = 0;
    float anchor[3] = {0, 0, 0};
    float neighbourRadius = 0;
    float neighbourDistance = 0;
    int lookAheadSteps = 0;
    float force = 0;
    int axis = 0;  // FishMovementAxis
    float deltaTime = 0;
    const PredatorData* predators = nullptr;
    int predatorCount = 0;
};

// One fish stepped on its own with neighbours already picked, in the lane
// kernels' order of operations (so with their bits): for the few fish a lane
// group has to compute again. `turn` is min(e^(-rot_speed * dt), 1).
FishData FlockStepOne(const FlockKernelInput& in, const FishData* fish, int j, const int32_t* neighbours, int count,
                      float turn);

struct FlockStepBuffers {
    // Extra elements after every per-fish array, so whole lane groups can be
    // read past the end.
    static constexpr int kPad = 16;

    // Current positions by fish index (NaN past the end).
    float* px;
    float* py;
    float* pz;
    // The speeds and the old heading's weights min(e^(-rot_speed * dt), 1),
    // fixed in a pass.
    float* speed;
    float* turn;
    // Where each fish's fourth neighbour was in the last pass (the fish count
    // if it had fewer): a guess of how far its search must reach.
    int32_t* hint;

    // The grid, x fastest: cellStart[c]..cellStart[c + 1] are the entries of
    // cell c, in index order; entryFish/ex/ey/ez the fish and its current
    // position (NaN once it has left the cell). maxCells bounds the cells.
    int maxCells;
    int32_t* cellStart;  // maxCells + 1
    int32_t* entryFish;  // fish + kPad
    float* ex;
    float* ey;
    float* ez;
    int32_t* slot;    // fish -> its entry
    int32_t* cellOf;  // fish -> the cell it is in now
    // Fish that moved into a cell during the pass, in index order.
    int32_t* moverHead;  // maxCells
    int32_t* moverTail;  // maxCells
    int32_t* moverNext;  // fish
    // Fish that needed more than their plain run in the last pass.
    int lastGridDemand;
};

}  // namespace game
