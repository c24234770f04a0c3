#pragma once
// Bullet's dynamics world with the physics world's trigger trees joined to
// its collision detection: their pairs are found and their narrow phase run
// right after Bullet's own, at the same poses, before anything is
// integrated. Only the physics sources include this.
#include <btBulletDynamicsCommon.h>

#include "platform/physics/TriggerTrees.h"

namespace eng {

class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    BulletWorld(btCollisionDispatcher& dispatcher, btBroadphaseInterface& broadphase, btConstraintSolver& solver,
                btCollisionConfiguration& config, TriggerTrees& trees)
        : btDiscreteDynamicsWorld(&dispatcher, &broadphase, &solver, &config), trees_(trees) {}

    void performDiscreteCollisionDetection() override {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        trees_.Collide(getDispatchInfo());
    }

private:
    TriggerTrees& trees_;
};

}  // namespace eng
