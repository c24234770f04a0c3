#pragma once
// Small helpers shared by the fishing ranges, the fish and level design.
#include <string>

#include "platform/math/Vec3.h"

namespace game {

class Utils {
public:
    // (val, val, val): the uniform scale of a range volume.
    static constexpr eng::Vec3 Vector3SetAll(float val) { return {val, val, val}; }

    // The point at t (0..1) of the cubic curve from startPos to endPos whose
    // inner control points are startPos + direction and endPos - direction:
    //   (1-t)^3 S + 3(1-t)^2 t (S + D) + 3(1-t) t^2 (E - D) + t^3 E,
    // per component in 32-bit floats, the terms added in that order. The
    // older fish hop along it, so every fish and every platform must land on
    // the same points: the cubes are powers (each rounded once to float),
    // not chains of float products.
    static eng::Vec3 GetBezierPosition(eng::Vec3 startPos, eng::Vec3 endPos, eng::Vec3 direction, float t);

    // A new random 128-bit id as 32 lowercase hex digits, for the ids of
    // islands while designing. Play never calls it.
    static std::string uniqID();
};

}  // namespace game
