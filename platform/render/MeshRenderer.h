#pragma once
// Draws a low-poly mesh at its object's transform. The mesh is built from
// designer values (a shape, a size and colours) and shared between every
// renderer with the same values; the material is this renderer's own.
#include <memory>
#include <string>

#include "platform/math/Rgba.h"
#include "platform/math/Vec3.h"
#include "platform/render/Material.h"
#include "platform/runtime/Component.h"

namespace eng {

class Mesh;
class Renderer;

enum class MeshShape { box, sphere, cylinder, cone, plane, disc, boatHull, fish, character };

// The low-poly mesh of a shape from designer values (see MeshRenderer for
// what `size` and the colours mean for each shape).
Mesh BuildShapeMesh(MeshShape shape, Vec3 size, Rgba color, Rgba secondaryColor, Rgba tertiaryColor, int segments);

class MeshRenderer : public Component {
    ENG_COMPONENT(MeshRenderer)
public:
    MeshShape shape = MeshShape::box;
    // box: the size; sphere: diameter x; cylinder and cone: diameter x,
    // height y; plane: x by z; disc: diameter x; boat hull: beam x, height
    // y, length z; fish: length z; character: height y.
    Vec3 size{1, 1, 1};
    Rgba color = Rgba::white();
    // Deck of a hull, belly of a fish, head of a character.
    Rgba secondaryColor = Rgba::white();
    // Legs of a character.
    Rgba tertiaryColor{0.25f, 0.25f, 0.3f, 1};
    // Sphere, cylinder, cone and disc segments; plane cells per side.
    int segments = 12;
    // "lit", "unlit" or "water".
    std::string shader = "lit";
    // Multiplies the mesh's colours; game code may change it at any time.
    Rgba tint = Rgba::white();
    bool transparent = false;
    int renderQueue = 0;
    bool castShadows = true;
    bool receiveShadows = true;

    static void DeclareFields(Fields<MeshRenderer>& f);

    // Builds the mesh and material on first use (needs the renderer).
    void Draw(Renderer& renderer);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Mesh> mesh_;
    Material material_;
    bool materialReady_ = false;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::MeshShape, "box", "sphere", "cylinder", "cone", "plane", "disc", "boatHull", "fish", "character")
