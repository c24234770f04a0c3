/*
 * Keeps triangle geometry in plain vectors and mirrors it into GL buffers when a mesh is bound.
 * Building methods append to or rewrite the vectors and mark the GPU side stale; the next Bind
 * packs them into interleaved vertices and uploads them. The GL names are stored with the serial
 * of the context that made them, and both Bind and ReleaseGL compare it with the current one
 * before using those names. Copies builds and keeps a second, repeated mesh, which owns its own GL
 * objects.
 */
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <utility>

#include "platform/gpu/GLContext.h"

namespace eng {

namespace {
// Interleaved GPU vertex: 28 bytes.
struct GpuVertex {
    float position[3];
    float normal[3];
    // Read by the shader as normalized bytes, so 255 arrives as 1.0.
    uint8_t color[4];
};
// 12 + 12 + 4 bytes with no padding; this size is also the stride given to GL in Bind.
static_assert(sizeof(GpuVertex) == 28);

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Mesh::~Mesh() { ReleaseGL(); }

// The GL names are exchanged for 0 so that exactly one mesh deletes them; the source is left
// without GL objects and marked dirty, so it can be filled and bound again.
Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)),
      normals(std::move(o.normals)),
      colors(std::move(o.colors)),
      indices(std::move(o.indices)),
      submeshes(std::move(o.submeshes)),
      bounds_(o.bounds_),
      vao_(std::exchange(o.vao_, 0u)),
      vbo_(std::exchange(o.vbo_, 0u)),
      ibo_(std::exchange(o.ibo_, 0u)),
      contextSerial_(std::exchange(o.contextSerial_, 0u)),
      dirty_(std::exchange(o.dirty_, true)),
      copies_(std::move(o.copies_)),
      copiesMade_(std::exchange(o.copiesMade_, 0)),
      copiesRange_(o.copiesRange_) {}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this != &o) {
        // This mesh's own GL objects must go before their names are overwritten, or nothing could
        // delete them any more.
        ReleaseGL();
        positions = std::move(o.positions);
        normals = std::move(o.normals);
        colors = std::move(o.colors);
        indices = std::move(o.indices);
        submeshes = std::move(o.submeshes);
        bounds_ = o.bounds_;
        vao_ = std::exchange(o.vao_, 0u);
        vbo_ = std::exchange(o.vbo_, 0u);
        ibo_ = std::exchange(o.ibo_, 0u);
        contextSerial_ = std::exchange(o.contextSerial_, 0u);
        dirty_ = std::exchange(o.dirty_, true);
        copies_ = std::move(o.copies_);
        copiesMade_ = std::exchange(o.copiesMade_, 0);
        copiesRange_ = o.copiesRange_;
    }
    return *this;
}

// The new mesh starts with no GL names and dirty, so it makes its own buffers at its first Bind.
// Bounds are carried over, not recomputed.
Mesh Mesh::Clone() const {
    Mesh m;
    m.positions = positions;
    m.normals = normals;
    m.colors = colors;
    m.indices = indices;
    m.submeshes = submeshes;
    m.bounds_ = bounds_;
    return m;
}

Mesh::SubMesh Mesh::GetSubMesh(int submesh) const {
    // With no submesh list, index 0 stands for the whole index list and any other index gets an
    // empty range.
    if (submeshes.empty()) return submesh == 0 ? SubMesh{0, static_cast<uint32_t>(indices.size())} : SubMesh{};
    if (submesh < 0 || submesh >= static_cast<int>(submeshes.size())) return {};
    return submeshes[static_cast<size_t>(submesh)];
}

// The winding of a, b, c decides the normal, and all three new vertices share it. Bounds grow by
// these points alone, so adding many triangles does not rescan the mesh each time.
void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Rgba color) {
    Vec3 n = Vec3::Cross(b - a, c - a).normalized();
    // Keep the per-vertex arrays parallel even if earlier data had none.
    normals.resize(positions.size(), Vec3::up());
    colors.resize(positions.size(), Rgba::white());
    uint32_t base = static_cast<uint32_t>(positions.size());
    for (Vec3 p : {a, b, c}) {
        positions.push_back(p);
        normals.push_back(n);
        colors.push_back(color);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
    // New indices go at the end of the list, so only the last submesh can take them and stay one
    // contiguous range.
    if (!submeshes.empty()) submeshes.back().count += 3;
    // The first triangle starts the box at its own corner; otherwise the box held before, such as
    // the default one, would be included.
    if (base == 0) bounds_ = Bounds::FromMinMax(a, a);
    bounds_.Encapsulate(a);
    bounds_.Encapsulate(b);
    bounds_.Encapsulate(c);
    dirty_ = true;
}

// Splits along the diagonal a to c. The halves share no vertices, so a quad that is not flat gets
// two different face normals.
void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Rgba color) {
    AddTriangle(a, b, c, color);
    AddTriangle(a, c, d, color);
}

void Mesh::Append(const Mesh& other, const Mat4& m) {
    normals.resize(positions.size(), Vec3::up());
    colors.resize(positions.size(), Rgba::white());
    uint32_t base = static_cast<uint32_t>(positions.size());
    // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
    Mat4 normalMatrix = m.inverse().transpose();
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(m.MultiplyPoint3x4(other.positions[i]));
        Vec3 n = i < other.normals.size() ? other.normals[i] : Vec3::up();
        normals.push_back(normalMatrix.MultiplyVector(n).normalized());
        colors.push_back(i < other.colors.size() ? other.colors[i] : Rgba::white());
    }
    // The other mesh counts its vertices from 0; with 24 vertices already here, its index 2
    // becomes 26.
    for (uint32_t idx : other.indices) indices.push_back(base + idx);
    if (!submeshes.empty()) submeshes.back().count += static_cast<uint32_t>(other.indices.size());
    MarkChanged();
}

void Mesh::WeldVertices() {
    // Orders by exact float values, position first and then colour, so vertices that differ even
    // slightly are never merged.
    struct Key {
        float p[3];
        float c[4];
        bool operator<(const Key& o) const {
            return std::lexicographical_compare(p, p + 3, o.p, o.p + 3) ||
                   (std::equal(p, p + 3, o.p) && std::lexicographical_compare(c, c + 4, o.c, o.c + 4));
        }
    };
    // Per position and colour, the merged vertices so far; a vertex joins one
    // whose normal leans its way, so the two sides of a thin fin stay apart.
    std::map<Key, std::vector<uint32_t>> seen;
    std::vector<Vec3> newPositions, newNormals;
    std::vector<Rgba> newColors;
    std::vector<uint32_t> remap(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        Vec3 p = positions[i];
        Rgba c = i < colors.size() ? colors[i] : Rgba::white();
        Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
        std::vector<uint32_t>& candidates = seen[Key{{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}}];
        // UINT32_MAX means no match has been found yet.
        uint32_t target = UINT32_MAX;
        for (uint32_t cand : candidates)
            if (Vec3::Dot(newNormals[cand], n) > 0) {
                target = cand;
                break;
            }
        if (target == UINT32_MAX) {
            target = static_cast<uint32_t>(newPositions.size());
            candidates.push_back(target);
            newPositions.push_back(p);
            newNormals.push_back(Vec3::zero());
            newColors.push_back(c);
        }
        // The sum stays unnormalized during the loop, so each merged vertex weighs the same. The
        // test above compares against this running sum, which makes the outcome depend on vertex
        // order.
        newNormals[target] += n;
        remap[i] = target;
    }
    for (Vec3& n : newNormals) n = n.normalized();
    // Indices are renumbered in place; their count and order stay, so submesh ranges remain valid.
    for (uint32_t& idx : indices) idx = remap[idx];
    positions = std::move(newPositions);
    normals = std::move(newNormals);
    colors = std::move(newColors);
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (Vec3 p : positions) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

// The repeated mesh holds the old vertices, so it is dropped along with the GPU data. References
// returned earlier by Copies end here.
void Mesh::MarkChanged() {
    RecalculateBounds();
    dirty_ = true;
    copies_.reset();
    copiesMade_ = 0;
}

const Mesh& Mesh::Copies(int copies, SubMesh range) const {
    // One result is kept, keyed by count and range; asking for another replaces it and destroys
    // the mesh returned before.
    if (copies_ && copiesMade_ == copies && copiesRange_.start == range.start && copiesRange_.count == range.count)
        return *copies_;
    auto m = std::make_unique<Mesh>();
    const size_t n = positions.size();
    // Clamps the range to the index list; a start past the end gives an empty range.
    const uint32_t end = std::min<uint32_t>(range.start + range.count, static_cast<uint32_t>(indices.size()));
    const uint32_t start = std::min(range.start, end);
    // Every copy takes all vertices, even those the range does not use, so that gl_VertexID
    // divided by the vertex count gives the copy number.
    for (int c = 0; c < copies; ++c) {
        m->positions.insert(m->positions.end(), positions.begin(), positions.end());
        m->normals.insert(m->normals.end(), normals.begin(), normals.end());
        m->colors.insert(m->colors.end(), colors.begin(), colors.end());
    }
    m->indices.reserve(static_cast<size_t>(end - start) * static_cast<size_t>(copies));
    for (int c = 0; c < copies; ++c)
        for (uint32_t i = start; i < end; ++i)
            m->indices.push_back(indices[i] + static_cast<uint32_t>(static_cast<size_t>(c) * n));
    m->MarkChanged();
    copies_ = std::move(m);
    copiesMade_ = copies;
    copiesRange_ = range;
    return *copies_;
}

// Deletes only under the context that made the names, since in another context the same numbers
// could belong to other objects. Serial 0 means nothing was made.
void Mesh::ReleaseGL() const {
    if (contextSerial_ != 0 && contextSerial_ == GLContext::CurrentSerial()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    contextSerial_ = 0;
    dirty_ = true;
}

bool Mesh::Bind() const {
    uint64_t serial = GLContext::CurrentSerial();
    if (serial == 0 || positions.empty() || indices.empty()) return false;
    if (contextSerial_ != serial) {
        // Made under a context that is gone: its names mean nothing now.
        vao_ = vbo_ = ibo_ = 0;
        contextSerial_ = 0;
        dirty_ = true;
    }
    if (vao_ == 0) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        contextSerial_ = serial;
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        // The vertex array remembers this binding, so binding it again brings the index buffer
        // back.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    } else {
        glBindVertexArray(vao_);
    }
    if (dirty_) {
        std::vector<GpuVertex> verts(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            GpuVertex& v = verts[i];
            Vec3 p = positions[i];
            Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
            Rgba c = i < colors.size() ? colors[i] : Rgba::white();
            v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
        }
        // Unlike the index buffer, the array buffer binding is not part of the vertex array, so it
        // must be set again before uploading.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
                     GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        dirty_ = false;
    }
    return true;
}

}  // namespace eng
