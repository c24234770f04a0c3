#pragma once
// Turns a destination into a joystick direction, the way a player steers:
// a path is planned on a navigation mesh (Detour's nearest polygon, path and
// straight path, through NavMeshSurface::CalculatePath) and the stick points
// at the next corner of it. The path is planned again when the destination
// moves, when the mesh is rebuilt, when the body strays off it and every
// second anyway (the boat's schools and the character's docks move on).
//
// The joystick's direction maps straight onto the ground: x is world x and
// y is world z, for the boat and the character alike.
#include <cstdint>
#include <vector>

#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/navigation/NavMeshPathStatus.h"

namespace eng {
class NavMeshSurface;
}

namespace game {

class RouteFollower {
public:
    // How close counts as there (x-z distance), and how far around the body
    // and the destination the mesh is searched.
    float arriveDistance = 0.4f;
    eng::Vec3 searchExtents{2, 3, 2};

    // The stick for this frame, from `from` toward `to` on `surface`; (0, 0)
    // once within arriveDistance of the path's end. `now` is game time.
    eng::Vec2 Steer(const eng::NavMeshSurface& surface, eng::Vec3 from, eng::Vec3 to, double now);
    void Reset();

    // The last plan: Complete, Partial (the destination is cut off: the path
    // ends at the nearest reachable point) or Invalid (no mesh near the body
    // or the destination).
    eng::NavMeshPathStatus status() const { return status_; }
    bool arrived() const { return arrived_; }
    // x-z distance from the body to the path's end at the last Steer.
    float remaining() const { return remaining_; }
    const std::vector<eng::Vec3>& corners() const { return corners_; }

private:
    bool NeedsPlan(const eng::NavMeshSurface& surface, eng::Vec3 from, eng::Vec3 to, double now) const;

    const eng::NavMeshSurface* surface_ = nullptr;  // identity only
    uint32_t version_ = 0;
    std::vector<eng::Vec3> corners_;
    size_t next_ = 0;
    eng::Vec3 to_{};
    double plannedAt_ = -1;
    eng::NavMeshPathStatus status_ = eng::NavMeshPathStatus::Invalid;
    bool arrived_ = false;
    float remaining_ = 0;
};

}  // namespace game
