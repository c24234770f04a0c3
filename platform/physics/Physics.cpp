/*
 * Forwards each call to the physics of whichever world is current at that moment. With no current
 * world, a raycast reports no hit and gravity() returns a default of 9.81 downwards.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/runtime/World.h"

namespace eng {

namespace {
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? &w->GetSystem<PhysicsWorld>() : nullptr;
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool includeTriggers) {
    PhysicsWorld* p = Current();
    return p && p->Raycast(origin, direction, maxDistance, hit, layerMask, includeTriggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, bool includeTriggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, maxDistance, ignored, layerMask, includeTriggers);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = Current();
    return p ? p->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::SetGravity(Vec3 g) {
    // Without a current world the value is dropped, not kept for a world made later;
    // IgnoreLayerCollision behaves the same way.
    if (PhysicsWorld* p = Current()) p->SetGravity(g);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* p = Current()) p->IgnoreLayerCollision(layerA, layerB, ignore);
}

}  // namespace eng
