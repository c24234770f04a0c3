#pragma once
// The fish mesh an instanced school draws when its profile asks for the fish
// shape: the same outline as the engine's general fish (nose at +length/2,
// widest a little ahead of the middle, forked tail), cut down to what a fish
// a few dozen pixels long needs, because a school draws it thousands of
// times in every pass and the triangle count is most of the cost where there
// is no real GPU: 9 vertices, 12 triangles (the general fish has 55 and 54).
// The body is a diamond-section ring between the nose and the tail root; the
// root and the forked fin lie behind the middle, so the instanced shader's
// tail wave (which moves those vertices sideways, more toward the tail) still
// swings the tail. The body is closed and the fin carries both windings, so
// faces turned from the sun may be left out of the shadow map.
#include "platform/math/Rgba.h"
#include "platform/render/Mesh.h"

namespace game {

struct InstancedFishMesh {
    static eng::Mesh Build(float length, eng::Rgba bodyColor, eng::Rgba bellyColor);
};

}  // namespace game
