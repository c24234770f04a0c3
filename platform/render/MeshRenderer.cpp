/*
 * Turns a component's designer values into something to draw. The values become a text key,
 * RenderSystem hands back the mesh stored under that key or has it built through BuildShapeMesh,
 * and Draw submits it with this component's own material. Being enabled puts the component on
 * RenderSystem's list, which leads to Draw each frame. Mesh and shader are resolved on the first
 * Draw and then kept, so shape, size, the three colours, segments and shader must be set before
 * it; tint and the other material values are read on each Draw.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cstdio>

#include "platform/math/Mat4.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/World.h"

namespace eng {

void MeshRenderer::DeclareFields(Fields<MeshRenderer>& f) {
    f.Field("shape", &MeshRenderer::shape)
        .Field("size", &MeshRenderer::size)
        .Field("color", &MeshRenderer::color)
        .Field("secondaryColor", &MeshRenderer::secondaryColor)
        .Field("tertiaryColor", &MeshRenderer::tertiaryColor)
        .Field("segments", &MeshRenderer::segments).Range(1, 512)
        .Field("shader", &MeshRenderer::shader)
        .Field("tint", &MeshRenderer::tint)
        .Field("transparent", &MeshRenderer::transparent)
        .Field("renderQueue", &MeshRenderer::renderQueue)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }

void MeshRenderer::OnDisable() {
    if (RenderSystem* rs = world().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

namespace {

// Must cover every input of Build, or two different shapes would share one mesh. Colours are cut
// to 8 bits a channel; a default component gives "0|1,1,1|ffffffff|ffffffff|3f3f4cff|12", where
// 0.25 * 255 = 63.75 becomes 3f.
std::string Key(const MeshRenderer& r) {
    char buf[256];
    auto c = [](Rgba x) { return static_cast<unsigned>(x.r * 255) << 24 | static_cast<unsigned>(x.g * 255) << 16 |
                                     static_cast<unsigned>(x.b * 255) << 8 | static_cast<unsigned>(x.a * 255); };
    std::snprintf(buf, sizeof buf, "%d|%g,%g,%g|%08x|%08x|%08x|%d", static_cast<int>(r.shape), r.size.x, r.size.y,
                  r.size.z, c(r.color), c(r.secondaryColor), c(r.tertiaryColor), r.segments);
    return buf;
}

Mesh Build(const MeshRenderer& r) {
    return BuildShapeMesh(r.shape, r.size, r.color, r.secondaryColor, r.tertiaryColor, r.segments);
}

}  // namespace

Mesh BuildShapeMesh(MeshShape shape, Vec3 s, Rgba color, Rgba secondary, Rgba tertiary, int segments) {
    const int seg = std::max(3, segments);
    switch (shape) {
        case MeshShape::box: return Primitives::Box(s, color);
        // Rings are two thirds of the segments: 12 segments give 8 rings.
        case MeshShape::sphere: return Primitives::Sphere(s.x * 0.5f, seg, std::max(3, seg * 2 / 3), color);
        case MeshShape::cylinder: return Primitives::Cylinder(s.x * 0.5f, s.y, seg, color);
        case MeshShape::cone: return Primitives::Cone(s.x * 0.5f, s.y, seg, color);
        // Uses the raw count, because a single cell is a valid plane while a round shape needs
        // three sides.
        case MeshShape::plane: return Primitives::Plane({s.x, s.z}, std::max(1, segments), std::max(1, segments), color);
        case MeshShape::disc: return Primitives::Disc(s.x * 0.5f, seg, color);
        case MeshShape::boatHull: return Primitives::BoatHull(s.z, s.x, s.y, color, secondary);
        case MeshShape::fish: return Primitives::Fish(s.z, color, secondary);
        case MeshShape::character: return Primitives::Character(s.y, color, secondary, tertiary);
    }
    return Primitives::Box(s, color);
}

void MeshRenderer::Draw(Renderer& renderer) {
    if (!mesh_) mesh_ = world().GetSystem<RenderSystem>().SharedMesh(Key(*this), [this] { return Build(*this); });
    // The flag is set even when no shader came back, so a failed load is not tried again each
    // frame.
    if (!materialReady_) {
        material_.SetShader(renderer.GetShader(shader));
        materialReady_ = true;
    }
    if (!material_.shader()) return;  // the shader failed to load (logged once)
    // Copied on each draw, so a change shows in the next frame without touching the shared mesh.
    material_.color = tint;
    material_.transparent = transparent;
    material_.renderQueue = renderQueue;
    material_.castShadows = castShadows;
    material_.receiveShadows = receiveShadows;
    const Transform& t = transform();
    renderer.Draw(*mesh_, material_, Mat4::TRS(t.position(), t.rotation(), t.lossyScale()));
}

}  // namespace eng
