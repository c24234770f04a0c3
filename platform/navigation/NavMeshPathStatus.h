#pragma once
// How much of the way to a destination a planned path covers.
namespace eng {

enum class NavMeshPathStatus {
    Complete,  // ends at the destination (its nearest point on the mesh)
    Partial,   // the destination is cut off: ends at the closest reachable point
    Invalid,   // no path (no mesh under the start or the destination)
};

}  // namespace eng
