#pragma once
// What a worker-mode school shares with its background loop. The loop steps
// a private copy of the fish records; the two sides meet only under one short
// lock, where the main thread leaves the inputs of the next passes (and, after
// a re-creation, the records to start from) and takes a copy of the latest
// stepped records. Neither side ever reads what the other is writing.
//
// The loop's callback holds this state by shared pointer, so a pass still
// under way when its school is cleared or destroyed finishes on its own data.
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "school/FishData.h"
#include "school/FlockStep.h"
#include "school/FlockStepParams.h"

namespace game {

class FlockWorkerState {
public:
    // Main thread. Records for the loop to start from; results stepped from
    // older records are no longer handed out.
    void Seed(std::span<const FishData> records);
    // Main thread. The inputs of the passes from now on (spans are copied).
    void Publish(const FlockStepParams& params);
    // Main thread. Copies the latest stepped records into out when there are
    // new ones from the current seed; returns whether it did.
    bool Take(std::vector<FishData>& out);

    // Loop thread: one pass (adopt the seed and the inputs, step, publish).
    void Pass();

    // Passes completed (for tests).
    uint64_t passes() const;

private:
    mutable std::mutex mutex_;
    // Guarded by mutex_.
    std::vector<FishData> seed_;
    uint64_t seedVersion_ = 0;
    FlockStepParams inputs_;
    std::vector<CollisionArea> obstacles_;
    std::vector<PredatorData> predators_;
    std::vector<FishData> published_;
    uint64_t publishedVersion_ = 0;  // seed the published records came from
    uint64_t publishedSerial_ = 0;
    uint64_t takenSerial_ = 0;

    // The loop's own.
    std::vector<FishData> work_;
    uint64_t workVersion_ = 0;
    FlockStepParams workParams_;
    std::vector<CollisionArea> workObstacles_;
    std::vector<PredatorData> workPredators_;
    FlockStep step_;
};

}  // namespace game
