#pragma once
// Queries and settings of the current world's physics (World::Current()),
// for game code that has no PhysicsWorld at hand.
#include <cstdint>
#include <limits>

#include "platform/math/Vec3.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit.h"

namespace eng {

class Physics {
public:
    // The closest collider along the ray from `origin` in `direction` (any
    // length but zero) within maxDistance, on a layer in layerMask; triggers
    // count only with includeTriggers. Sees the shapes where the last physics
    // step (or their enabling) put them. A ray that starts inside a shape
    // does not hit that shape. False, with `hit` untouched, when nothing is hit.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = LayerMask::kEverything, bool includeTriggers = false);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = LayerMask::kEverything, bool includeTriggers = false);

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    // Colliders on these two layers neither collide nor report trigger contacts.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace eng
