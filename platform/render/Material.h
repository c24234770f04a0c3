#pragma once
// What a mesh is drawn with: a shader, a main colour ("_Color" in the
// shader), named values (ShaderProperties: floats, vectors, buffers such as
// "fishBuffer", textures), and how it enters the frame: opaque or
// transparent (alpha-blended, drawn after all opaque work, back to front),
// its queue (lower first within its pass), and whether it casts and
// receives the sun's shadow. Copyable: a copy shares the shader and owns its
// values (a school copies the profile's material once). A material must
// outlive the frame it is drawn in.
#include <memory>
#include <utility>

#include "platform/math/Rgba.h"
#include "platform/render/ShaderProperties.h"

namespace eng {

class Shader;

class Material : public ShaderProperties {
public:
    static constexpr const char* kColorName = "_Color";

    Material() = default;
    explicit Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    Rgba color = Rgba::white();
    bool transparent = false;
    int renderQueue = 0;
    bool castShadows = true;
    bool receiveShadows = true;
    // Closed meshes only (fins carrying both windings): the sun's depth map
    // leaves out their faces turned away from the sun, which add nothing to
    // it. Off, every face casts, so open shapes (planes, single fins) do too.
    bool cullShadowBackFaces = false;

private:
    std::shared_ptr<Shader> shader_;
};

}  // namespace eng
