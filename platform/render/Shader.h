#pragma once
// A render program from a vertex and a fragment shader file under the
// content folder ("shaders/lit.vert", "shaders/lit.frag"), plus its shadow
// variant: the same vertex shader with "shaders/shadow.frag", which the
// renderer uses to draw the sun's depth map. Both are built by Load; errors
// carry the file name and the driver's log.
//
// What the renderer provides to every program (see content/shaders/frame.glsl):
// the FrameData uniform block at binding 0 (view-projection, camera, sun,
// ambient, time, shadow matrix), the shadow map at texture unit 7,
// `uniform mat4 uModel` for single draws, `_Color` from the material,
// `_ReceiveShadows` (1 or 0) and `_DrawArgsOffset` (the byte offset of the
// indirect arguments, for shaders that need the start instance).
// Vertex inputs: location 0 position, 1 normal, 2 colour.
//
// On the ES 3.0 level both programs are built from the ES form of the same
// files (see ShaderCompiler), and a buffer a material names for a program
// without storage blocks feeds that program's record block instead (see
// ProgramInterface::RecordBlock), for the renderer's instanced draw.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/GpuStatus.h"
#include "platform/gpu/ProgramInterface.h"

namespace eng {

class Material;
class ShaderProperties;

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    GpuStatus Load(std::string_view vertexPath, std::string_view fragmentPath);
    // From text; the labels name the sources in errors.
    GpuStatus LoadFromSource(std::string_view label, const std::string& vertexSource,
                             const std::string& fragmentSource);

    bool IsLoaded() const { return main_.id != 0; }
    const std::string& name() const { return name_; }

    // One linked program and what the renderer tracks about it.
    struct Program {
        uint32_t id = 0;
        ProgramInterface interface;
        const ProgramInterface::Uniform* model = nullptr;
        const ProgramInterface::Uniform* color = nullptr;
        const ProgramInterface::Uniform* receiveShadows = nullptr;
        const ProgramInterface::Uniform* drawArgsOffset = nullptr;
        // Uniform slots the previous draw set from a material or block, so the
        // next draw can put back the ones it does not set itself.
        std::vector<int> lastSet, thisSet;
        std::vector<uint32_t> setMark;
        uint32_t mark = 0;
        // The buffer the last ApplyProperties gave a record block (0 for
        // none), the block, the buffer's record size and its records.
        const ProgramInterface::RecordBlock* records = nullptr;
        uint32_t instanceBuffer = 0;
        int instanceStride = 0;
        int instanceCount = 0;
    };
    Program& main() { return main_; }
    // Null when the shadow variant could not be built (the shader then casts none).
    Program* shadow() { return shadow_.id ? &shadow_ : nullptr; }

    // Applies the material's colour and values, then the block's, to a
    // program: uniforms, storage buffers and textures. Uniforms set by the
    // previous draw that neither sets this time go back to their initial values.
    static void ApplyProperties(Program& program, const Material& material, const ShaderProperties* block);

private:
    void Release();
    static void Prepare(Program& p, uint32_t id);

    std::string name_;
    Program main_, shadow_;
    uint64_t contextSerial_ = 0;
};

}  // namespace eng
