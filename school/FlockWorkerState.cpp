/*
 * Hands fish records between the main thread and a stepping loop by copying them under one mutex,
 * while the long step runs outside it. Seed versions tell which start a result came from, and
 * serials tell whether it was already taken.
 */
#include "school/FlockWorkerState.h"

namespace game {

void FlockWorkerState::Seed(std::span<const FishData> records) {
    std::lock_guard lock(mutex_);
    seed_.assign(records.begin(), records.end());
    ++seedVersion_;
}

void FlockWorkerState::Publish(const FlockStepParams& params) {
    std::lock_guard lock(mutex_);
    inputs_ = params;
    obstacles_.assign(params.obstacles.begin(), params.obstacles.end());
    predators_.assign(params.predators.begin(), params.predators.end());
    // The copied spans still point at the caller's memory, which may be gone by the next pass;
    // Pass aims them at its own copies.
    inputs_.obstacles = {};
    inputs_.predators = {};
}

bool FlockWorkerState::Take(std::vector<FishData>& out) {
    std::lock_guard lock(mutex_);
    if (publishedSerial_ == takenSerial_ || publishedVersion_ != seedVersion_) return false;
    out = published_;
    takenSerial_ = publishedSerial_;
    return true;
}

void FlockWorkerState::Pass() {
    {
        std::lock_guard lock(mutex_);
        if (workVersion_ != seedVersion_) {
            work_ = seed_;
            workVersion_ = seedVersion_;
        }
        workParams_ = inputs_;
        workObstacles_ = obstacles_;
        workPredators_ = predators_;
    }
    if (work_.empty()) return;
    workParams_.obstacles = workObstacles_;
    workParams_.predators = workPredators_;
    step_.Run(workParams_, work_);
    std::lock_guard lock(mutex_);
    published_ = work_;
    // If Seed raises the version from 1 to 2 during the step, this result stays marked 1 and Take
    // refuses it.
    publishedVersion_ = workVersion_;
    ++publishedSerial_;
}

uint64_t FlockWorkerState::passes() const {
    std::lock_guard lock(mutex_);
    return publishedSerial_;
}

}  // namespace game
