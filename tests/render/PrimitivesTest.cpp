/*
 * Checks generated meshes by their geometry instead of stored vertex lists. One test integrates
 * the volume of each solid to prove its winding and compares the stored normals with the
 * triangles; the other checks extents, vertex sharing and grid counts. The volume limits follow
 * from the ideal shape or its bounding box, so a changed tessellation may need new lower limits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/Primitives.h"

namespace {

using namespace eng;

// Signed volume by the divergence theorem: positive when every triangle faces
// outward (the winding the renderer culls by), near zero for thin two-sided parts.
float SignedVolume(const Mesh& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // Each triangle and the origin span a tetrahedron with this signed volume. In a closed
        // mesh the parts outside the surface cancel, so the origin need not lie inside.
        v += Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

TEST(Primitives, ClosedShapesFaceOutwardWithMatchingFlatNormals) {
    const float pi = 3.14159265f;
    struct Case {
        std::string name;
        Mesh mesh;
        // Flat facets cut inside a curved surface, so the ideal volume is the upper limit. A
        // 12-sided cylinder of radius 1 and height 2 holds 3 * 2 = 6, between 0.9 * 2 * pi = 5.65
        // and 2 * pi = 6.28.
        float minVolume, maxVolume;
    };
    Case cases[] = {
        {"box", Primitives::Box({1, 2, 3}), 5.99f, 6.01f},
        {"sphere", Primitives::Sphere(1, 12, 8), 0.85f * 4 / 3 * pi, 4 / 3.0f * pi},
        {"cylinder", Primitives::Cylinder(1, 2, 12), 0.9f * 2 * pi, 2 * pi},
        {"cone", Primitives::Cone(1, 3, 12), 0.9f * pi, pi},
        {"hull", Primitives::BoatHull(4, 1.6f, 0.8f, Rgba::white(), Rgba::black()), 1.0f, 4 * 1.6f * 0.8f},
        {"fish", Primitives::Fish(1, Rgba::white(), Rgba::black()), 0.001f, 0.05f},
        {"character", Primitives::Character(1.8f, Rgba::white(), Rgba::white(), Rgba::white()), 0.05f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        // The loop below looks up normals by position index, so unequal sizes have to stop the
        // test here.
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.colors.size(), m.positions.size());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        float v = SignedVolume(m);
        EXPECT_GE(v, c.minVolume);
        EXPECT_LE(v, c.maxVolume);
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], cc = m.positions[m.indices[i + 2]];
            // This order of the cross product gives the outward side for the same winding that
            // makes the volume positive.
            Vec3 n = Vec3::Cross(b - a, cc - a).normalized();
            // Flat meshes store the face normal; a welded one (the fish) an
            // average that still leans the same way.
            ASSERT_GT(Vec3::Dot(n, m.normals[m.indices[i]]), c.name == "fish" ? 0.0f : 0.999f) << "triangle " << i / 3;
        }
        // Submesh 0 has to cover the complete index list.
        EXPECT_EQ(m.GetIndexCount(0), m.indices.size());
    }
}

TEST(Primitives, ShapesPointAndSitWhereDocumented) {
    Mesh fish = Primitives::Fish(2, Rgba::white(), Rgba::white());
    // Without sharing, the vertex count would equal the index count; here each vertex is used more
    // than three times on average.
    EXPECT_LT(fish.vertexCount() * 3, static_cast<int>(fish.indices.size())) << "the fish shares its vertices";
    EXPECT_NEAR(fish.bounds().max().z, 1.0f, 1e-4f) << "nose at +length/2";
    EXPECT_NEAR(fish.bounds().min().z, -1.0f, 1e-4f) << "tail tips at -length/2";
    Mesh hull = Primitives::BoatHull(4, 2, 1, Rgba::white(), Rgba::white());
    EXPECT_NEAR(hull.bounds().max().z, 2.0f, 1e-4f);
    EXPECT_NEAR(hull.bounds().min().y, 0.0f, 1e-4f);
    EXPECT_NEAR(hull.bounds().max().y, 1.0f, 1e-4f);
    Mesh guy = Primitives::Character(1.8f, Rgba::white(), Rgba::white(), Rgba::white());
    EXPECT_NEAR(guy.bounds().min().y, 0.0f, 1e-4f);
    EXPECT_GT(guy.bounds().max().z, 0.1f) << "the nose sticks out at the front";
    Mesh plane = Primitives::Plane({10, 20}, 5, 4);
    // 5 x 4 cells need 6 x 5 = 30 grid points, shared between neighbours, and two triangles, so 6
    // indices, per cell.
    EXPECT_EQ(plane.vertexCount(), 6 * 5);
    EXPECT_EQ(plane.indices.size(), 5u * 4 * 6);
    EXPECT_EQ(plane.bounds(), Bounds({0, 0, 0}, {10, 0, 20}));
}

}  // namespace
