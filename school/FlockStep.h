#pragma once
// The school step as the game runs it: the same rules, the same order of
// operations and the same bits as ReferenceFlockStep, without the quadratic
// scan and with several fish stepped side by side.
//
// Neighbours. A fish takes the first four other fish by index inside the
// ramped radius, reading the fish before it with this pass's values.
// - Where fish are dense those four sit near the front of the list: a fish
//   whose fourth neighbour was within the first few hundred indexes last
//   pass first runs plainly from index 0 (a streaming vector scan) up to
//   about twice that index. The first fish of that run are tested against a
//   whole lane group at once (below).
// - Otherwise a uniform grid answers. It is built when the first fish of a
//   pass needs it, from the positions at that moment, and kept current as
//   fish move (a fish that changes cell leaves its old list and joins its new
//   cell's list of movers). Cells are at least twice the radius wide and list
//   their fish in index order, so a search reads the cells around the fish
//   in rounds of rising index bounds (starting from where its fourth
//   neighbour was last pass) and knows the first four by index once a round
//   has found four. When only a few fish of a pass need more than their plain
//   run (a settled school), they run plainly to the end instead.
// - Tests compare squared distances with the exact threshold below which the
//   rounded square root lies under the radius, so they decide as the root
//   would.
//
// Side by side. Consecutive fish (four, or eight with AVX2, chosen at run
// time) pick their neighbours without seeing each other's new state, then are
// computed together lane by lane. A fish whose pick could have reached the
// fish of its group before it is checked against their new positions and, if
// one of them is now inside its radius, is computed again alone.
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
    std::vector<float> px_, py_, pz_, speed_, turn_, ex_, ey_, ez_;
    std::vector<int32_t> hint_, cellStart_, entryFish_, slot_, cellOf_, moverHead_, moverTail_, moverNext_;
    Stats stats_;
};

}  // namespace game
