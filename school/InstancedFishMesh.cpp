#include "school/InstancedFishMesh.h"

#include <cstdint>
#include <utility>

namespace game {

using eng::Rgba;
using eng::Vec3;

eng::Mesh InstancedFishMesh::Build(float length, Rgba bodyColor, Rgba bellyColor) {
    const float L = length;
    const float r = 0.17f * L;
    eng::Mesh m;
    auto vertex = [&m](Vec3 p, Rgba c) {
        m.positions.push_back(p);
        m.colors.push_back(c);
        return static_cast<uint32_t>(m.positions.size() - 1);
    };
    // The ring at the widest point: top, right, bottom, left, a little
    // narrower than tall. The belly vertex carries the belly colour, which
    // the faces blend toward.
    const uint32_t nose = vertex({0, 0, 0.5f * L}, bodyColor);
    const float z = 0.1f * L;
    const uint32_t mid[4] = {vertex({0, r, z}, bodyColor), vertex({0.75f * r, 0, z}, bodyColor),
                             vertex({0, -r, z}, bellyColor), vertex({-0.75f * r, 0, z}, bodyColor)};
    const uint32_t root = vertex({0, 0, -0.3f * L}, bodyColor);
    const uint32_t top = vertex({0, 0.2f * L, -0.5f * L}, bodyColor);
    const uint32_t notch = vertex({0, 0, -0.4f * L}, bodyColor);
    const uint32_t bottom = vertex({0, -0.2f * L, -0.5f * L}, bodyColor);

    // Each face is wound from its outward direction (clockwise seen from
    // outside in the left-handed world), so the ring's order does not matter.
    auto face = [&m](uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        const Vec3 n = Vec3::Cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        if (Vec3::Dot(n, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    auto centre = [&m](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 s = m.positions[a] + m.positions[b] + m.positions[c];
        return Vec3{s.x / 3, s.y / 3, 0};
    };
    for (int s = 0; s < 4; ++s) {
        const int t = (s + 1) % 4;
        face(nose, mid[s], mid[t], centre(nose, mid[s], mid[t]));
        face(root, mid[t], mid[s], centre(root, mid[s], mid[t]));
    }
    // The forked fin, seen from both sides.
    m.indices.insert(m.indices.end(), {root, top, notch, root, notch, top, root, notch, bottom, root, bottom, notch});
    m.MarkChanged();
    return m;
}

}  // namespace game
