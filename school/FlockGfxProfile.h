#pragma once
// How a school looks: a template object copied once per fish (SCENEOBJECT
// schools), or a mesh and material drawn once for the whole school by an
// instanced indirect draw (INSTANCING schools; every school draws with its own
// copy of the material). Several schools may share one profile.
//
// In a scene file a profile is written inline on the school as an object with
// "objectTemplate", "shadowCasting" and "receiveShadows"; the mesh and the
// material come from code until scenes can name such assets.
#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/serialize/Fields.h"
#include "school/ShadowCastingMode.h"

namespace game {

struct FlockGfxProfile {
    eng::Ref<eng::GameObject> objectTemplate;
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Material> material;
    ShadowCastingMode shadowCasting = ShadowCastingMode::On;
    bool receiveShadows = true;

    static void DeclareFields(eng::Fields<FlockGfxProfile>& f) {
        f.Field("objectTemplate", &FlockGfxProfile::objectTemplate)
            .Field("shadowCasting", &FlockGfxProfile::shadowCasting)
            .Field("receiveShadows", &FlockGfxProfile::receiveShadows);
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
