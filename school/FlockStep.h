#pragma once
// The school step as the game runs it: the same rules, the same order of
// operations and the same bits as ReferenceFlockStep, without the quadratic
// scan and with several fish stepped side by side.
//
// Neighbours. A fish takes the first four other fish by index inside the
// ramped radius, reading the fish before it with this pass's values. Where
// fish are dense those four sit a few indexes in, so a fish whose fourth
// neighbour was near the front last pass first runs plainly from index 0.
// Otherwise a uniform grid answers: it is filed from the positions at the
// start of the pass and kept current as fish move (a fish that changes cell
// leaves its old list and joins its new cell's list of movers), its cells are
// at least twice the radius wide and list their fish in index order. A search
// reads the cells around the fish in rounds of rising index bounds (starting
// from where the fourth neighbour was last pass), so the first four by index
// are known once a round has found four. Tests compare squared distances with
// the exact threshold below which the rounded square root lies under the
// radius, so they decide as the root would.
//
// Side by side. Consecutive fish (four, or eight with AVX2) pick their
// neighbours without seeing each other's new state, then are computed
// together lane by lane. A fish whose search went on past the first of its
// group is checked against the new positions of the group's fish before it
// and, if one is now inside its radius, is computed again alone.
//
// A pass that starts with a non-finite position, speed, anchor, radius or
// delta runs the reference step instead. Buffers grow with the school and are
// kept, so a steady school does not allocate.
#include <cstdint>
#include <span>
#include <vector>

#include "school/FishData.h"
#include "school/FlockStepBuffers.h"
#include "school/FlockStepParams.h"

namespace game {

class FlockStep {
public:
    // One pass over fishesData (see ReferenceFlockStep for the rules).
    void Run(const FlockStepParams& params, std::span<FishData> fishesData);

    // What the last pass did, for the benchmark and tests.
    using Stats = FlockStepStats;
    const Stats& stats() const { return stats_; }

    // Lanes of the kernel in use: 8 where the processor has AVX2, else 4.
    // Tests force 4 to cover both.
    static int DefaultLanes();
    void SetLanes(int lanes) { lanes_ = lanes; }

    // Smallest s with sqrt(s) >= r in float arithmetic: sqrt(s) < r exactly
    // when s < threshold.
    static float SquaredThreshold(float r);

private:
    void Reserve(int fish);

    int lanes_ = DefaultLanes();
    int lastGridDemand_ = 1 << 30;  // a new school builds its grid at once
    std::vector<float> px_, py_, pz_, vx_, vy_, vz_, speed_, turn_, ex_, ey_, ez_, candX_, candY_, candZ_;
    std::vector<int32_t> hint_, cellStart_, entryFish_, slot_, cellOf_, moverHead_, moverTail_, moverNext_,
        candFish_;
    Stats stats_;
};

}  // namespace game
