#pragma once
// Triangle mesh: CPU vertex data (position, normal, colour per vertex) and
// 32-bit indices, split into submeshes (ranges of the index list). The GL
// copy (vertex array, vertex and index buffers) is made on the first draw
// and remade after MarkChanged(); edit the vectors, then call MarkChanged().
//
// Winding: a triangle (a, b, c) faces the side its normal Cross(b - a, c - a)
// points to; seen from that side it runs clockwise on screen (the world is
// left-handed). Back faces are culled.
//
// Move-only; GL objects are released on destruction if their context is
// still current.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Mat4.h"
#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"
#include "platform/render/Bounds.h"

namespace eng {

class Mesh {
public:
    struct SubMesh {
        uint32_t start = 0;
        uint32_t count = 0;
    };

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;   // one per position, or empty for (0, 1, 0)
    std::vector<Rgba> colors;    // one per position, or empty for white
    std::vector<uint32_t> indices;
    // Empty means one submesh over all indices.
    std::vector<SubMesh> submeshes;

    Mesh() = default;
    ~Mesh();
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A CPU copy with no GL objects.
    Mesh Clone() const;

    int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    // Index range of a submesh; out of range gives an empty range.
    SubMesh GetSubMesh(int submesh) const;
    uint32_t GetIndexCount(int submesh) const { return GetSubMesh(submesh).count; }
    int vertexCount() const { return static_cast<int>(positions.size()); }

    // Appends one triangle with its own three vertices and its face normal
    // (flat shading), or a quad (a, b, c, d in winding order) as two.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Rgba color);
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba color);
    // Appends another mesh's triangles transformed by m (into the last submesh).
    void Append(const Mesh& other, const Mat4& m);
    // Merges vertices with the same position and colour (their normals are
    // averaged). Shaders that shade by face normals look the same, and a
    // mesh drawn thousands of times (fish) runs far fewer vertices.
    void WeldVertices();

    // Bounds of the positions; kept up to date by MarkChanged().
    const Bounds& bounds() const { return bounds_; }
    void RecalculateBounds();
    // Call after editing the vectors: recomputes bounds, re-uploads on next draw.
    void MarkChanged();

    // Uploads if needed and binds the vertex array; false if there is nothing
    // to draw or no GL context.
    bool Bind() const;

    // `copies` copies of this mesh one after another (copy c's vertices from
    // c * vertexCount() on), with the index range `range` once per copy in
    // turn as its one submesh: a shader can tell the copies apart by
    // gl_VertexID. Made on first use and kept while the mesh is unchanged
    // and the same copies are asked for.
    const Mesh& Copies(int copies, SubMesh range) const;

private:
    void ReleaseGL() const;

    Bounds bounds_;
    mutable uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable uint64_t contextSerial_ = 0;
    mutable bool dirty_ = true;
    mutable std::unique_ptr<Mesh> copies_;
    mutable int copiesMade_ = 0;
    mutable SubMesh copiesRange_;
};

}  // namespace eng
