/*
 * Builds each shape as a list of coloured triangles. Most go through Facing, which picks the
 * winding from a rough outward direction, so the builders only have to list corners in order
 * around a face. Plane writes vertices and indices itself to share them between cells, fins are
 * added once per side, and Character is put together from boxes. Each builder ends with
 * MarkChanged, except Fish, which ends by welding its vertices; triangles have to be added before
 * that last step.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Adds the triangle wound so that it faces `outward`; drops degenerate ones
// (the pole caps of a sphere).
void Facing(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Rgba color) {
    Vec3 n = Vec3::Cross(b - a, c - a);
    // The length of n is twice the triangle's area, so this drops areas below 5e-8, which have no
    // usable normal.
    if (n.sqrMagnitude() < 1e-14f) return;
    // Swapping two corners reverses the normal. The hint only has to lie on the correct side of
    // the triangle; it need not be exact or unit length.
    if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
    m.AddTriangle(a, b, c, color);
}

Vec3 Centroid(Vec3 a, Vec3 b, Vec3 c) { return (a + b + c) / 3.0f; }

// Convex quad facing away from `center`.
void QuadAway(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 center, Rgba color) {
    // Splits along the diagonal a-c, so the corners must go round the quad in either direction.
    // The center has to lie behind both triangles, as it does inside a convex solid.
    Facing(m, a, b, c, Centroid(a, b, c) - center, color);
    Facing(m, a, c, d, Centroid(a, c, d) - center, color);
}

// A fin seen from both sides.
void TwoSided(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Rgba color) {
    // The same corners in both windings, since culling would hide a single triangle from one side.
    m.AddTriangle(a, b, c, color);
    m.AddTriangle(a, c, b, color);
}

Vec3 Ring(float radius, float angle, float y) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }
}  // namespace

Mesh Primitives::Box(Vec3 size, Rgba color) {
    Mesh m;
    Vec3 h = size * 0.5f;
    Vec3 corner[8];
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) is (+x, -y, +z).
    for (int i = 0; i < 8; ++i) corner[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    // Each face as four corner indices around it.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}};
    for (const auto& f : faces) QuadAway(m, corner[f[0]], corner[f[1]], corner[f[2]], corner[f[3]], Vec3::zero(), color);
    m.MarkChanged();
    return m;
}

Mesh Primitives::Sphere(float radius, int segments, int rings, Rgba color) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m;
    // Ring 0 is the pole at +y and the last ring the one at -y; seg goes round the y axis.
    auto point = [&](int ring, int seg) {
        float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        float phi = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return Vec3{radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                    radius * std::sin(theta) * std::sin(phi)};
    };
    // On the first ring both upper corners are the pole itself, so one triangle of the quad has no
    // area and Facing drops it.
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
            QuadAway(m, point(r, s), point(r, s + 1), point(r + 1, s + 1), point(r + 1, s), Vec3::zero(), color);
    m.MarkChanged();
    return m;
}

Mesh Primitives::Cylinder(float radius, float height, int segments, Rgba color) {
    segments = std::max(segments, 3);
    Mesh m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 b0 = Ring(radius, a0, y0), b1 = Ring(radius, a1, y0), t0 = Ring(radius, a0, y1), t1 = Ring(radius, a1, y1);
        // The middle of the bottom edge with y removed points straight out from the axis, through
        // the middle of this side.
        Vec3 out = (b0 + b1) * 0.5f;
        out.y = 0;
        Facing(m, b0, b1, t1, out, color);
        Facing(m, b0, t1, t0, out, color);
        Facing(m, {0, y1, 0}, t0, t1, Vec3::up(), color);
        Facing(m, {0, y0, 0}, b0, b1, Vec3::down(), color);
    }
    m.MarkChanged();
    return m;
}

Mesh Primitives::Cone(float radius, float height, int segments, Rgba color) {
    segments = std::max(segments, 3);
    Mesh m;
    float y0 = -height * 0.5f;
    Vec3 apex{0, height * 0.5f, 0};
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Vec3 b0 = Ring(radius, a0, y0), b1 = Ring(radius, a1, y0);
        Vec3 out = (b0 + b1) * 0.5f;
        // The side's normal has radial and upward parts in the ratio height to radius. With radius
        // 1 and height 2 the hint is about 1 outward and 0.5 up. The lower limit on height keeps a
        // flat cone from dividing by zero.
        out.y = radius * radius / std::max(height, 1e-6f);  // the side leans inward
        Facing(m, b0, b1, apex, out, color);
        Facing(m, {0, y0, 0}, b0, b1, Vec3::down(), color);
    }
    m.MarkChanged();
    return m;
}

Mesh Primitives::Plane(Vec2 size, int cellsX, int cellsZ, Rgba color) {
    cellsX = std::max(cellsX, 1);
    cellsZ = std::max(cellsZ, 1);
    Mesh m;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            // Runs from -size.x / 2 to +size.x / 2, so the grid is centred on the origin.
            float x = (static_cast<float>(i) / static_cast<float>(cellsX) - 0.5f) * size.x;
            float z = (static_cast<float>(j) / static_cast<float>(cellsZ) - 0.5f) * size.y;
            m.positions.push_back({x, 0, z});
            m.normals.push_back(Vec3::up());
            m.colors.push_back(color);
        }
    // Vertices lie row by row, cellsX + 1 to a row: with two cells along x, vertex (1, 1) is 1 * 3
    // + 1 = 4. This must match the order of the loops above.
    auto at = [&](int i, int j) { return static_cast<uint32_t>(j * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            // Cross(b - a, c - a) is +y for both.
            m.indices.insert(m.indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1)});
            m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i + 1, j)});
        }
    m.MarkChanged();
    return m;
}

Mesh Primitives::Disc(float radius, int segments, Rgba color) {
    segments = std::max(segments, 3);
    Mesh m;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
        Facing(m, Vec3::zero(), Ring(radius, a0, 0), Ring(radius, a1, 0), Vec3::up(), color);
    }
    m.MarkChanged();
    return m;
}

Mesh Primitives::BoatHull(float length, float width, float height, Rgba hullColor, Rgba deckColor) {
    Mesh m;
    float hl = length * 0.5f, hw = width * 0.5f;
    // Deck outline, going round: stern corners, the widest point, the bow.
    std::vector<Vec3> top = {{-hw * 0.85f, height, -hl},
                             {hw * 0.85f, height, -hl},
                             {hw, height, hl * 0.2f},
                             {0, height, hl},
                             {-hw, height, hl * 0.2f}};
    // The keel outline is narrower and shorter: the sides flare and the bow rakes.
    std::vector<Vec3> bottom;
    // With length 4 the bow goes from z = 2 on the deck to 1.5 at the keel, and the stern from -2
    // to -1.84. Points keep their order, so top[i] and bottom[i] form one edge of the side.
    for (Vec3 p : top) bottom.push_back({p.x * 0.45f, 0, p.z * (p.z > 0 ? 0.75f : 0.92f)});
    size_t n = top.size();
    for (size_t i = 0; i < n; ++i) {
        // Wraps round, so the last side joins back to the first point.
        size_t k = (i + 1) % n;
        Vec3 mid = (top[i] + top[k] + bottom[i] + bottom[k]) * 0.25f;
        Vec3 out = mid - Vec3{0, mid.y, 0};
        out.y = -0.3f * out.magnitude();  // flared sides face a little downward
        Facing(m, top[i], top[k], bottom[k], out, hullColor);
        Facing(m, top[i], bottom[k], bottom[i], out, hullColor);
    }
    Vec3 deckCenter{0, height, 0}, keelCenter{0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        size_t k = (i + 1) % n;
        // Deck and keel are fans around a centre on the z axis, which works because both outlines
        // are convex and enclose it.
        Facing(m, deckCenter, top[i], top[k], Vec3::up(), deckColor);
        Facing(m, keelCenter, bottom[i], bottom[k], Vec3::down(), hullColor);
    }
    m.MarkChanged();
    return m;
}

Mesh Primitives::Fish(float length, Rgba bodyColor, Rgba bellyColor) {
    Mesh m;
    const float L = length;
    const float r = 0.17f * L;
    // Body stations along z: (z, radius factor).
    const float stations[][2] = {{0.5f, 0.0f}, {0.36f, 0.6f}, {0.12f, 1.0f}, {-0.12f, 0.8f}, {-0.3f, 0.3f}};
    const int seg = 6;
    auto point = [&](int st, int s) {
        float z = stations[st][0] * L, f = stations[st][1];
        // The quarter turn puts point 0 at the top and point 3 at the bottom, so the body reaches
        // its full height of r above and below the axis.
        float a = 2 * kPi * static_cast<float>(s) / seg + kPi * 0.5f;
        // A little narrower than tall, but full enough to read from a camera above.
        return Vec3{0.75f * r * f * std::cos(a), r * f * std::sin(a), z};
    };
    const int count = static_cast<int>(sizeof stations / sizeof stations[0]);
    for (int st = 0; st + 1 < count; ++st)
        for (int s = 0; s < seg; ++s) {
            Vec3 a = point(st, s), b = point(st, s + 1), c = point(st + 1, s + 1), d = point(st + 1, s);
            Vec3 mid = (a + b + c + d) * 0.25f;
            // Picks the two lowest of the six facets along the whole body. Their middle is at
            // -0.75 * r times the mean radius factor; next to the nose that factor is 0.3, giving
            // -0.225 * r, just past the limit.
            Rgba col = mid.y < -0.2f * r ? bellyColor : bodyColor;
            // The point on the spine level with this quad, so the hint points away from the body's
            // axis rather than from its middle.
            Vec3 axis{0, 0, mid.z};
            Facing(m, a, b, c, Centroid(a, b, c) - axis, col);
            Facing(m, a, c, d, Centroid(a, c, d) - axis, col);
        }
    // Close the tail root.
    Vec3 rootCenter{0, 0, stations[count - 1][0] * L};
    for (int s = 0; s < seg; ++s)
        Facing(m, rootCenter, point(count - 1, s), point(count - 1, s + 1), Vec3::back(), bodyColor);
    // Forked tail fin and a dorsal fin, thin and seen from both sides.
    Vec3 root{0, 0, -0.26f * L}, notch{0, 0, -0.4f * L};
    // The fin's root at -0.26 L lies inside the body, which ends at -0.3 L, so the two overlap. It
    // is also beyond -0.25 L, so a shader that waves the tail moves the whole fin.
    TwoSided(m, root, {0, 0.2f * L, -0.5f * L}, notch, bodyColor);
    TwoSided(m, root, notch, {0, -0.2f * L, -0.5f * L}, bodyColor);
    // The front corner at 0.9 r sits just under the back, which is r high there; the tip rises to
    // 1.45 r.
    TwoSided(m, {0, 0.9f * r, 0.12f * L}, {0, 1.45f * r, -0.08f * L}, {0, 0.75f * r, -0.14f * L}, bodyColor);
    // Schools draw thousands of these: share the vertices.
    m.WeldVertices();
    return m;
}

Mesh Primitives::Character(float height, Rgba bodyColor, Rgba headColor, Rgba legColor) {
    Mesh m;
    const float H = height;
    auto add = [&](Mesh part, Vec3 at) { m.Append(part, Mat4::Translate(at)); };
    const float legH = 0.42f * H, bodyH = 0.34f * H, headS = 0.2f * H;
    // Boxes are centred on the origin, so each is raised by half its height. For height 2 the legs
    // end at 0.84, the body at 1.52, and the head spans 1.56 to 1.96.
    add(Box({0.13f * H, legH, 0.15f * H}, legColor), {-0.09f * H, legH * 0.5f, 0});
    add(Box({0.13f * H, legH, 0.15f * H}, legColor), {0.09f * H, legH * 0.5f, 0});
    add(Box({0.34f * H, bodyH, 0.2f * H}, bodyColor), {0, legH + bodyH * 0.5f, 0});
    // Hangs from the body's top edge: the centre is half the arm's 0.3 H below it. The inner side
    // at 0.175 H just clears the body's 0.17 H.
    add(Box({0.09f * H, 0.3f * H, 0.1f * H}, bodyColor), {-0.22f * H, legH + bodyH - 0.15f * H, 0});
    add(Box({0.09f * H, 0.3f * H, 0.1f * H}, bodyColor), {0.22f * H, legH + bodyH - 0.15f * H, 0});
    const float headY = legH + bodyH + 0.02f * H + headS * 0.5f;
    add(Box({headS, headS, headS}, headColor), {0, headY, 0});
    // Moved forward by half the head plus half its own depth, so its back touches the face.
    add(Box({0.05f * H, 0.05f * H, 0.06f * H}, headColor), {0, headY, headS * 0.5f + 0.03f * H});
    m.MarkChanged();
    return m;
}

}  // namespace eng
