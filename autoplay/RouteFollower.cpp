#include "autoplay/RouteFollower.h"

#include <algorithm>
#include <cmath>

#include "platform/navigation/NavMeshSurface.h"

namespace game {

namespace {

float FlatDistance(eng::Vec3 a, eng::Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The body strays off its plan when it is this far from the segment it is on
// (pushed by a dock's arrival, put back on the ground by the character).
constexpr float kOffRoute = 2.0f;
constexpr double kReplanSeconds = 1.0;

float DistanceToSegment(eng::Vec3 p, eng::Vec3 a, eng::Vec3 b) {
    const float abx = b.x - a.x, abz = b.z - a.z;
    const float len2 = abx * abx + abz * abz;
    float t = len2 > 0 ? ((p.x - a.x) * abx + (p.z - a.z) * abz) / len2 : 0.0f;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return FlatDistance(p, {a.x + abx * t, 0, a.z + abz * t});
}

}  // namespace

void RouteFollower::Reset() {
    surface_ = nullptr;
    corners_.clear();
    next_ = 0;
    plannedAt_ = -1;
    status_ = eng::NavMeshPathStatus::Invalid;
    arrived_ = false;
}

bool RouteFollower::NeedsPlan(const eng::NavMeshSurface& surface, eng::Vec3 from, eng::Vec3 to, double now) const {
    if (&surface != surface_ || surface.buildVersion() != version_ || plannedAt_ < 0) return true;
    if (now - plannedAt_ >= kReplanSeconds) return true;
    if (FlatDistance(to, to_) > 1.0f) return true;
    if (corners_.empty()) return true;
    const size_t i = next_ < corners_.size() ? next_ : corners_.size() - 1;
    const eng::Vec3 a = i > 0 ? corners_[i - 1] : corners_[0];
    return DistanceToSegment(from, a, corners_[i]) > kOffRoute;
}

eng::Vec2 RouteFollower::Steer(const eng::NavMeshSurface& surface, eng::Vec3 from, eng::Vec3 to, double now) {
    if (NeedsPlan(surface, from, to, now)) {
        surface_ = &surface;
        version_ = surface.buildVersion();
        to_ = to;
        plannedAt_ = now;
        status_ = surface.CalculatePath(from, to, searchExtents, corners_);
        // The first corner is the start itself.
        next_ = corners_.size() > 1 ? 1 : 0;
    }
    arrived_ = false;
    if (corners_.empty()) {
        remaining_ = FlatDistance(from, to);
        return {};
    }
    remaining_ = FlatDistance(from, corners_.back());
    // Corners already reached are passed; the last one is the end.
    while (next_ + 1 < corners_.size() && FlatDistance(from, corners_[next_]) < arriveDistance) ++next_;
    if (remaining_ < arriveDistance) {
        arrived_ = true;
        return {};
    }
    const eng::Vec3 aim = corners_[next_];
    const float dx = aim.x - from.x, dz = aim.z - from.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (!(len > 1e-4f)) return {};
    // Full stick, easing off over the last stretch so the body stops on the
    // spot instead of overshooting it by a physics step.
    const float ease = remaining_ < 1.0f ? std::max(0.3f, remaining_) : 1.0f;
    return {dx / len * ease, dz / len * ease};
}

}  // namespace game
