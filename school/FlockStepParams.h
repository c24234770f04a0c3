#pragma once
// Everything one pass of the school step reads besides the fish records: a
// snapshot of the school's fields taken on the main thread, so that the same
// pass can run there or on the background worker without touching the scene.
#include <span>

#include "platform/math/Vec3.h"
#include "school/CollisionArea.h"
#include "school/FishMovementAxis.h"
#include "school/PredatorData.h"

namespace game {

struct FlockStepParams {
    int count = 0;                            // currentFishesCount
    std::span<const CollisionArea> obstacles;  // collisionData
    int obstacleCount = 0;                    // collisionDataLength
    eng::Vec3 groupAnchor;
    float neighbourRadius = 0;    // _neighbourDistance: the ramped radius of the neighbour test
    float neighbourDistance = 0;  // the settled radius, which weights separation
    int lookAheadSteps = 0;
    float force = 0;
    FishMovementAxis axis = FishMovementAxis::XYZ;
    float deltaTime = 0;                      // stepDeltaTime
    std::span<const PredatorData> predators;  // live predators only, in list order
};

}  // namespace game
