// Steering is done here rather than by a crowd: the agent slides along the
// straight path between corners, which keeps it on the mesh (so inside the
// margin the build left around obstacles), moves the same way for the same
// frame deltas, and makes a teleport or a re-plan a plain assignment.
#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/runtime/World.h"

namespace eng {

namespace {
constexpr float kArrived = 1e-4f;
}

void NavMeshAgent::OnEnable() { world().GetSystem<NavigationSystem>().AddAgent(*this); }

void NavMeshAgent::OnDisable() {
    if (auto* nav = world().FindSystem<NavigationSystem>()) nav->RemoveAgent(*this);
    ResetPath();
}

Vec3 NavMeshAgent::Feet() const { return transform().position() - Vec3{0, baseOffset, 0}; }

Vec3 NavMeshAgent::SearchExtents() const {
    const float across = std::max(4.0f, radius * 4.0f);
    return {across, std::max(2.0f, height), across};
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    if (!isActiveAndEnabled()) {
        Log::Warning("NavMeshAgent on \"" + gameObject().name + "\": SetDestination on a disabled agent is ignored");
        return false;
    }
    destination_ = target;
    hasDestination_ = true;
    if (Plan()) return true;
    hasDestination_ = false;
    return false;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    hasPath_ = false;
    corners_.clear();
    currentSpeed_ = 0;
    velocity_ = {};
    status_ = NavMeshPathStatus::Invalid;
}

bool NavMeshAgent::Warp(Vec3 position) {
    currentSpeed_ = 0;
    velocity_ = {};
    NavMeshSurface* s = isActiveAndEnabled() ? world().GetSystem<NavigationSystem>().FindSurface(position, SearchExtents())
                                             : nullptr;
    Vec3 onMesh;
    const bool found = s && s->SamplePosition(position, SearchExtents(), onMesh);
    transform().SetPosition(found ? onMesh + Vec3{0, baseOffset, 0} : position);
    if (hasDestination_) Plan();
    return found;
}

bool NavMeshAgent::Plan() {
    corners_.clear();
    hasPath_ = false;
    status_ = NavMeshPathStatus::Invalid;
    const Vec3 feet = Feet();
    NavMeshSurface* s = world().GetSystem<NavigationSystem>().FindSurface(feet, SearchExtents());
    surface_ = s;
    if (!s) return false;
    surfaceVersion_ = s->buildVersion();
    status_ = s->CalculatePath(feet, destination_, SearchExtents(), corners_);
    if (status_ == NavMeshPathStatus::Invalid) return false;
    // The first corner is where the agent stands (on the mesh); drop it
    // unless the agent has to step onto the mesh first.
    if (corners_.size() > 1 && (corners_.front() - feet).sqrMagnitude() < kArrived * kArrived)
        corners_.erase(corners_.begin());
    hasPath_ = true;
    return true;
}

bool NavMeshAgent::PlanStale() const {
    const NavMeshSurface* s = surface_.get();
    return !s || !s->isActiveAndEnabled() || s->buildVersion() != surfaceVersion_;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || corners_.empty()) return 0;
    Vec3 at = Feet();
    float d = 0;
    for (const Vec3& c : corners_) {
        d += Vec3::Distance(at, c);
        at = c;
    }
    return d;
}

void NavMeshAgent::Arrive() {
    hasPath_ = false;
    hasDestination_ = false;
    corners_.clear();
    currentSpeed_ = 0;
    velocity_ = {};
}

void NavMeshAgent::Step(float dt) {
    if (!hasDestination_) return;
    if (PlanStale() && !Plan()) {
        // The mesh went away under the agent: it waits where it is.
        currentSpeed_ = 0;
        velocity_ = {};
        return;
    }
    if (isStopped || corners_.empty() || dt <= 0) {
        currentSpeed_ = 0;
        velocity_ = {};
        return;
    }

    Vec3 at = Feet();
    const float toStop = remainingDistance() - stoppingDistance;
    if (toStop <= kArrived) {
        Arrive();
        return;
    }
    // Speed: up by the acceleration, capped by `speed` and by the speed from
    // which the acceleration can still brake to a stop at the stopping point.
    const bool instant = !(acceleration > 0);
    const float brake = instant ? std::numeric_limits<float>::infinity() : std::sqrt(2.0f * acceleration * toStop);
    const float wanted = instant ? speed : currentSpeed_ + acceleration * dt;
    currentSpeed_ = std::max(0.0f, std::min({wanted, speed, brake}));

    float step = std::min(currentSpeed_ * dt, toStop);
    const float moved = step;
    Vec3 heading{};
    while (step > 0 && !corners_.empty()) {
        Vec3 to = corners_.front() - at;
        float d = to.magnitude();
        if (d > 0) heading = to / d;
        if (d <= step) {
            at = corners_.front();
            step -= d;
            // Keep the end corner: the path is over only once the agent stops.
            if (corners_.size() == 1) break;
            corners_.erase(corners_.begin());
        } else {
            at += heading * step;
            step = 0;
        }
    }
    transform().SetPosition(at + Vec3{0, baseOffset, 0});
    velocity_ = heading * currentSpeed_;

    Vec3 flat{heading.x, 0, heading.z};
    if (flat.sqrMagnitude() > 1e-8f && angularSpeed > 0) {
        Quat goal = Quat::LookRotation(flat);
        transform().SetRotation(Quat::RotateTowards(transform().rotation(), goal, angularSpeed * dt));
    }
    if (toStop - moved <= kArrived) Arrive();
}

}  // namespace eng
