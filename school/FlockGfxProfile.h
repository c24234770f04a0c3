#pragma once
// How a school looks: a template object copied once per fish (SCENEOBJECT
// schools), or a mesh and material drawn once for the whole school by an
// instanced indirect draw (INSTANCING schools; every school draws with its own
// copy of the material). Several schools may share one profile.
//
// In a scene file a profile is written inline on the school as an object with
// "objectTemplate", "shadowCasting" and "receiveShadows", and, for instanced
// schools, the mesh as a shape with its size and colours ("meshShape",
// "meshSize", "color", "secondaryColor") and the material's "shader" (the
// instanced fish shader by default). The fish shape is built as the light
// InstancedFishMesh, the other shapes as the engine draws them. Code may also
// hand over a mesh and a material of its own; EnsureAssets builds only what
// is missing.
#include <memory>
#include <string>

#include "platform/object/Object.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/serialize/Fields.h"
#include "school/InstancedFishMesh.h"
#include "school/ShadowCastingMode.h"

namespace game {

struct FlockGfxProfile {
    eng::Ref<eng::GameObject> objectTemplate;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    ShadowCastingMode shadowCasting = ShadowCastingMode::On;
    bool receiveShadows = true;
    eng::MeshShape meshShape = eng::MeshShape::fish;
    eng::Vec3 meshSize{0, 0, 0.8f};
    eng::Rgba color{0.35f, 0.55f, 0.85f, 1};
    eng::Rgba secondaryColor{0.85f, 0.9f, 0.95f, 1};
    std::string shader = "fish_instanced";
    // Set by EnsureAssets when it built the closed fish mesh: the school's
    // material then leaves the mesh's faces turned from the sun out of the
    // shadow map.
    bool closedMesh = false;

    static void DeclareFields(eng::Fields<FlockGfxProfile>& f) {
        f.Field("objectTemplate", &FlockGfxProfile::objectTemplate)
            .Field("shadowCasting", &FlockGfxProfile::shadowCasting)
            .Field("receiveShadows", &FlockGfxProfile::receiveShadows)
            .Field("meshShape", &FlockGfxProfile::meshShape)
            .Field("meshSize", &FlockGfxProfile::meshSize)
            .Field("color", &FlockGfxProfile::color)
            .Field("secondaryColor", &FlockGfxProfile::secondaryColor)
            .Field("shader", &FlockGfxProfile::shader);
    }

    // Builds the mesh and the material from the designer values when code
    // gave none. The material's shader is resolved at the first draw (it
    // needs the renderer).
    void EnsureAssets() {
        if (!mesh && meshShape == eng::MeshShape::fish) {
            mesh = std::make_shared<eng::Mesh>(InstancedFishMesh::Build(meshSize.z, color, secondaryColor));
            closedMesh = true;
        } else if (!mesh) {
            mesh = std::make_shared<eng::Mesh>(
                eng::BuildShapeMesh(meshShape, meshSize, color, secondaryColor, secondaryColor, 8));
            mesh->WeldVertices();
        }
        if (!material) material = std::make_shared<eng::Material>();
    }
};

}  // namespace game

// A profile field holds a shared profile: loading makes a new one, copying a
// school shares it.
template <>
struct eng::FieldCodec<std::shared_ptr<game::FlockGfxProfile>> {
    static void Load(std::shared_ptr<game::FlockGfxProfile>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_object()) detail::WrongType(j, "an object or null", ctx);
        v = std::make_shared<game::FlockGfxProfile>();
        FieldsOf<game::FlockGfxProfile>().LoadAll(v.get(), j, ctx);
    }
    static Json Save(const std::shared_ptr<game::FlockGfxProfile>& v, const SaveContext& ctx) {
        if (!v) return nullptr;
        return FieldsOf<game::FlockGfxProfile>().SaveAll(v.get(), ctx);
    }
    static void Copy(const std::shared_ptr<game::FlockGfxProfile>& from, std::shared_ptr<game::FlockGfxProfile>& to,
                     const CopyContext&) {
        to = from;
    }
};
