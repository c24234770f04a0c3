#pragma once
// Moves its object along the navigation mesh to a destination.
//
// Every frame (NavigationSystem, after the per-frame hooks) an enabled agent
// with a path advances along the path's corners: its speed grows by
// `acceleration` per second up to `speed` and falls off in time to stop
// `stoppingDistance` short of the end; the object turns toward the way it is
// heading by at most `angularSpeed` degrees per second. The object's
// position is the point on the mesh raised by `baseOffset`.
//
// While disabled (or on an inactive object) the agent does nothing and
// leaves the transform alone; disabling drops its path. When the mesh it
// planned on is rebuilt or goes away, the agent plans again from where it
// is to the same destination.
#include <cstdint>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPathStatus.h"
#include "platform/runtime/Component.h"

namespace eng {

class NavMeshSurface;

class NavMeshAgent : public Component {
    ENG_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // units per second squared; 0 or less: full speed at once
    float stoppingDistance = 0.0f;
    // Used to find the mesh around the agent and its destination; the space
    // kept from edges is the surface's agentRadius.
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    // Holds the agent where it is, keeping its path, until cleared.
    bool isStopped = false;

    static void DeclareFields(Fields<NavMeshAgent>& f) {
        f.Field("speed", &NavMeshAgent::speed)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("baseOffset", &NavMeshAgent::baseOffset);
    }

    // Plans a path to the point of the mesh nearest to `target`. False (and
    // no path) when the agent is disabled or inactive, or when no mesh lies
    // under it or near the target. A target cut off from the agent gives a
    // partial path to the closest reachable point.
    bool SetDestination(Vec3 target);
    void ResetPath();
    // Moves the object to the mesh point nearest to `position` at once (its
    // speed drops to 0; a destination is re-planned from there). False when
    // no mesh is near; the object is then placed at `position` as given.
    bool Warp(Vec3 position);

    // Distance along the path still to go (0 without a path).
    float remainingDistance() const;
    // A path is being followed (cleared on arrival and by ResetPath).
    bool hasPath() const { return hasPath_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 destination() const { return destination_; }
    NavMeshPathStatus pathStatus() const { return status_; }

    // One frame of movement; called by NavigationSystem.
    void Step(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 Feet() const;
    Vec3 SearchExtents() const;
    bool Plan();
    bool PlanStale() const;
    void Arrive();

    Ref<NavMeshSurface> surface_;
    uint32_t surfaceVersion_ = 0;
    std::vector<Vec3> corners_;
    Vec3 destination_{};
    Vec3 velocity_{};
    float currentSpeed_ = 0;
    NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
    bool hasDestination_ = false;  // keeps the goal across re-plans
    bool hasPath_ = false;
};

}  // namespace eng
