#pragma once
// Procedural low-poly meshes, flat-shaded (every triangle has its own
// vertices and face normal; the fish shares its vertices, for the engine
// shaders shade by face normals anyway). Shapes are centred on the origin unless said
// otherwise; "forward" is +z and "up" is +y, as everywhere in the engine.
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/render/Mesh.h"

namespace eng {

struct Primitives {
    static Mesh Box(Vec3 size, Rgba color = Rgba::white());
    static Mesh Sphere(float radius, int segments = 12, int rings = 8, Rgba color = Rgba::white());
    // Axis along y, from -height/2 to +height/2.
    static Mesh Cylinder(float radius, float height, int segments = 12, Rgba color = Rgba::white());
    // Base at -height/2, apex at +height/2.
    static Mesh Cone(float radius, float height, int segments = 12, Rgba color = Rgba::white());
    // In the xz plane at y = 0, facing up, size.x by size.y (along z), cut into
    // cellsX by cellsZ quads sharing their vertices (a water surface displaces them).
    static Mesh Plane(Vec2 size, int cellsX = 1, int cellsZ = 1, Rgba color = Rgba::white());
    // Flat disc in the xz plane at y = 0, facing up (range rings, blob marks).
    static Mesh Disc(float radius, int segments = 32, Rgba color = Rgba::white());
    // Boat hull: keel at y = 0, deck at y = height, bow pointing to +z,
    // length along z and beam along x. The deck gets its own colour.
    static Mesh BoatHull(float length, float width, float height, Rgba hullColor, Rgba deckColor);
    // Fish of the given length along z: nose at +length/2, forked tail fin
    // at -length/2, laterally flattened body, lighter belly. The tail is
    // the part with z < -0.25 * length, for a vertex shader to wave.
    static Mesh Fish(float length, Rgba bodyColor, Rgba bellyColor);
    // Standing figure of the given height, feet at y = 0, facing +z (the
    // nose on the head marks the front): two legs, body, arms and head.
    static Mesh Character(float height, Rgba bodyColor, Rgba headColor, Rgba legColor);
};

}  // namespace eng
