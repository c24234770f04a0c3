#pragma once
// A box that the navigation mesh keeps clear of: when a NavMeshSurface
// builds, the footprint of every active, enabled, carving obstacle in the
// world is cut out of the walkable area (and the agents keep their radius
// away from it). Moving or adding an obstacle takes effect at the next
// BuildNavMesh().
#include <array>

#include "platform/math/Vec3.h"
#include "platform/runtime/Component.h"

namespace eng {

class NavMeshObstacle : public Component {
    ENG_COMPONENT(NavMeshObstacle)
public:
    // The box in the object's local space (scaled and turned with it).
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    // Only carving obstacles cut the mesh; a non-carving one is ignored by the
    // build (there is no crowd avoidance to feed).
    bool carve = true;

    static void DeclareFields(Fields<NavMeshObstacle>& f) {
        f.Field("center", &NavMeshObstacle::center).Field("size", &NavMeshObstacle::size).Field("carve", &NavMeshObstacle::carve);
    }

    // The eight world-space corners of the box.
    std::array<Vec3, 8> WorldCorners() const;
};

}  // namespace eng
