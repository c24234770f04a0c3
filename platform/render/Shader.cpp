/*
 * Builds the main and shadow programs of a shader and sets their uniforms, buffers and textures
 * before a draw. Load and LoadFromSource first drop the old programs through Release, then
 * compile, link and pass the result to Prepare, which resets a Program's cached lookups and
 * tracking lists. ApplyProperties relies on that state: it marks the uniform slots a draw sets and
 * compares them with the slots of the draw before. The context serial stored at load decides
 * whether Release may delete the GL programs.
 */
#include "platform/render/Shader.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ShaderProperties.h"

namespace eng {

namespace {
constexpr const char* kShadowFragment = "shaders/shadow.frag";
}

Shader::~Shader() { Release(); }

void Shader::Release() {
    // Program ids mean something only in the context that made them. With another context current,
    // the same number could name an unrelated program, so the ids are then just forgotten.
    if (contextSerial_ != 0 && contextSerial_ == GLContext::CurrentSerial()) {
        if (main_.id) glDeleteProgram(main_.id);
        if (shadow_.id) glDeleteProgram(shadow_.id);
    }
    main_ = {};
    shadow_ = {};
    contextSerial_ = 0;
}

// Looks up the uniforms the renderer needs for its draws once, so that they are not searched by
// name each time. A pointer stays null when the program lacks that uniform, which is why users
// test it first.
void Shader::Prepare(Program& p, uint32_t id) {
    p.id = id;
    p.interface.Build(id);
    p.model = p.interface.FindUniform("uModel");
    p.color = p.interface.FindUniform(Material::kColorName);
    p.receiveShadows = p.interface.FindUniform("_ReceiveShadows");
    p.drawArgsOffset = p.interface.FindUniform("_DrawArgsOffset");
    // A slot enters a list at most once per draw, so room for n entries means the lists need not
    // grow while drawing.
    size_t n = static_cast<size_t>(p.interface.UniformCount());
    p.lastSet.clear();
    p.thisSet.clear();
    p.lastSet.reserve(n);
    p.thisSet.reserve(n);
    // Marks start at 0 and ApplyProperties raises the counter before using it, so its first call
    // works with 1 and no slot looks already set.
    p.setMark.assign(n, 0u);
    p.mark = 0;
}

GpuStatus Shader::Load(std::string_view vertexPath, std::string_view fragmentPath) {
    ShaderCompiler::Source vs, fs;
    GpuStatus s = ShaderCompiler::LoadSource(vertexPath, vs);
    if (s) s = ShaderCompiler::LoadSource(fragmentPath, fs);
    if (!s) {
        Log::Error("Shader: " + s.reason);
        return s;
    }
    // Both source files have been read by now, so a missing file leaves the previous programs
    // usable. A failure after this line leaves the shader not loaded.
    Release();
    name_ = std::string(vertexPath);
    if (!GLContext::Current()) return GpuStatus::Fail(name_ + ": no current GL context");
    contextSerial_ = GLContext::CurrentSerial();
    const bool es = GLContext::CurrentCapabilities().esShaders;
    ShaderCompiler::EsLayout vsLayout, fsLayout;
    // The sources are rewritten in place, so the shadow variant below starts from the ES text too.
    // The layouts gathered here are applied after linking.
    if (es) {
        s = ShaderCompiler::ToEsForm(vs.text, vs.files[0], vsLayout);
        if (s) s = ShaderCompiler::ToEsForm(fs.text, fs.files[0], fsLayout);
        if (!s) {
            Log::Error("Shader: " + s.reason);
            return s;
        }
    }

    uint32_t vMain = 0, fMain = 0, program = 0;
    s = ShaderCompiler::CompileStage(GL_VERTEX_SHADER, vs.text, vs.files, vMain);
    if (s) s = ShaderCompiler::CompileStage(GL_FRAGMENT_SHADER, fs.text, fs.files, fMain);
    if (!s) {
        // When the fragment stage fails, the vertex stage already exists and no Link call will
        // take it over.
        if (vMain) glDeleteShader(vMain);
        Log::Error("Shader: " + s.reason);
        return s;
    }
    s = ShaderCompiler::Link({vMain, fMain}, vs.files[0] + " + " + fs.files[0], program);
    if (!s) {
        Log::Error("Shader: " + s.reason);
        return s;
    }
    // The merged layout is applied ahead of Prepare, so the interface is built from a program that
    // already has it.
    if (es) {
        ShaderCompiler::EsLayout layout = vsLayout;
        layout.Merge(fsLayout);
        ShaderCompiler::ApplyEsLayout(program, layout);
    }
    Prepare(main_, program);

    // The shadow variant recompiles the vertex stage (Link deleted the first)
    // with SHADOW_PASS defined, so a shader can skip work the depth map does
    // not need.
    ShaderCompiler::Source shadowFs;
    // Starts from the vertex stage's layout alone, because this program is paired with a different
    // fragment shader from the main one.
    ShaderCompiler::EsLayout shadowLayout = vsLayout;
    uint32_t vShadow = 0, fShadow = 0, shadowProgram = 0;
    GpuStatus shadowStatus = ShaderCompiler::LoadSource(kShadowFragment, shadowFs);
    if (shadowStatus && es) {
        ShaderCompiler::EsLayout shadowFsLayout;
        shadowStatus = ShaderCompiler::ToEsForm(shadowFs.text, shadowFs.files[0], shadowFsLayout);
        shadowLayout.Merge(shadowFsLayout);
    }
    // Each step runs only if the one before succeeded. The else branch below belongs to the link
    // step: it frees a vertex stage that was compiled but never reached Link.
    if (shadowStatus)
        shadowStatus = ShaderCompiler::CompileStage(
            GL_VERTEX_SHADER, ShaderCompiler::InjectDefines(vs.text, {"SHADOW_PASS"}), vs.files, vShadow);
    if (shadowStatus)
        shadowStatus = ShaderCompiler::CompileStage(GL_FRAGMENT_SHADER, shadowFs.text, shadowFs.files, fShadow);
    if (shadowStatus)
        shadowStatus = ShaderCompiler::Link({vShadow, fShadow}, vs.files[0] + " (shadow)", shadowProgram);
    else if (vShadow)
        glDeleteShader(vShadow);
    // Failure here is only a warning and Load still returns Ok: shadow_ keeps id 0, so shadow()
    // returns null while the main program stays usable.
    if (shadowStatus) {
        if (es) ShaderCompiler::ApplyEsLayout(shadowProgram, shadowLayout);
        Prepare(shadow_, shadowProgram);
    } else
        Log::Warning("Shader: no shadow variant: " + shadowStatus.reason);
    return GpuStatus::Ok();
}

// Builds the main program only. Release has cleared any earlier shadow variant, so shadow()
// returns null after this call.
GpuStatus Shader::LoadFromSource(std::string_view label, const std::string& vertexSource,
                                 const std::string& fragmentSource) {
    Release();
    name_ = std::string(label);
    if (!GLContext::Current()) return GpuStatus::Fail(name_ + ": no current GL context");
    contextSerial_ = GLContext::CurrentSerial();
    const bool es = GLContext::CurrentCapabilities().esShaders;
    std::string vText = vertexSource, fText = fragmentSource;
    ShaderCompiler::EsLayout layout, fsLayout;
    GpuStatus s = GpuStatus::Ok();
    if (es) {
        s = ShaderCompiler::ToEsForm(vText, name_ + " (vertex)", layout);
        if (s) s = ShaderCompiler::ToEsForm(fText, name_ + " (fragment)", fsLayout);
        layout.Merge(fsLayout);
    }
    uint32_t v = 0, f = 0, program = 0;
    if (s) s = ShaderCompiler::CompileStage(GL_VERTEX_SHADER, vText, {name_ + " (vertex)"}, v);
    if (s) s = ShaderCompiler::CompileStage(GL_FRAGMENT_SHADER, fText, {name_ + " (fragment)"}, f);
    if (s) {
        s = ShaderCompiler::Link({v, f}, name_, program);
    } else if (v) {
        glDeleteShader(v);
    }
    if (!s) {
        Log::Error("Shader: " + s.reason);
        return s;
    }
    if (es) ShaderCompiler::ApplyEsLayout(program, layout);
    Prepare(main_, program);
    return GpuStatus::Ok();
}

// Order decides precedence: the material's colour, then its entries, then the block's, so a later
// value for the same name replaces an earlier one. The record block fields are reset first, so
// they describe this call alone.
void Shader::ApplyProperties(Program& p, const Material& material, const ShaderProperties* block) {
    // Raising the mark makes all old slot marks stale without clearing the array. When the 32-bit
    // counter wraps to 0, the array is cleared and counting resumes at 1, or very old marks could
    // match again.
    if (++p.mark == 0) {
        std::fill(p.setMark.begin(), p.setMark.end(), 0u);
        p.mark = 1;
    }
    p.thisSet.clear();
    p.records = nullptr;
    p.instanceBuffer = 0;
    p.instanceStride = 0;
    p.instanceCount = 0;
    // Records a slot once per call, however many times it is set. Slots outside the mark array are
    // not tracked, so the restore loop can index it without a check.
    auto noteSet = [&p](const ProgramInterface::Uniform& u) {
        size_t slot = static_cast<size_t>(u.slot);
        if (slot < p.setMark.size() && p.setMark[slot] != p.mark) {
            p.setMark[slot] = p.mark;
            p.thisSet.push_back(u.slot);
        }
    };
    if (p.color) {
        const float c[4] = {material.color.r, material.color.g, material.color.b, material.color.a};
        p.interface.SetVector(p.id, *p.color, c);
        noteSet(*p.color);
    }
    auto apply = [&](const ShaderProperties& props) {
        for (const ShaderProperties::Entry& e : props.entries()) {
            switch (e.type) {
                case ShaderProperties::Type::Float:
                case ShaderProperties::Type::Vector:
                    // Names the program does not have are skipped, so one material can serve both
                    // the main program and a shadow variant with fewer uniforms.
                    if (const ProgramInterface::Uniform* u = p.interface.FindUniform(e.name)) {
                        if (e.type == ShaderProperties::Type::Float)
                            p.interface.SetFloat(p.id, *u, e.value[0]);
                        else
                            p.interface.SetVector(p.id, *u, e.value);
                        noteSet(*u);
                    }
                    break;
                case ShaderProperties::Type::Buffer: {
                    // A negative binding means the program has no storage block of that name. The
                    // buffer is then offered to a record block and only noted in the Program, not
                    // bound here.
                    int binding = p.interface.FindStorageBlock(e.name);
                    if (binding >= 0 && e.object != 0) {
                        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(binding), e.object);
                    } else if (binding < 0 && e.object != 0) {
                        if (const ProgramInterface::RecordBlock* r = p.interface.FindRecordBlock(e.name)) {
                            p.records = r;
                            p.instanceBuffer = e.object;
                            p.instanceStride = e.stride;
                            p.instanceCount = e.count;
                        }
                    }
                    break;
                }
                case ShaderProperties::Type::Texture:
                    if (const ProgramInterface::Uniform* u = p.interface.FindUniform(e.name)) {
                        // The sampler's initial value is the texture unit to bind to. The uniform
                        // itself is not changed, so there is no slot to note, and the binding
                        // stays after the draw.
                        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u->initialInt[0]));
                        glBindTexture(GL_TEXTURE_2D, e.object);
                    }
                    break;
            }
        }
    };
    apply(material);
    if (block) apply(*block);
    // Put back what the previous draw set and this one did not.
    for (int slot : p.lastSet) {
        // For example, a draw with mark 7 sets slots 2 and 5, and the next, with mark 8, sets only
        // 2. Slot 2 now holds 8 and is skipped; slot 5 still holds 7 and is restored.
        if (p.setMark[static_cast<size_t>(slot)] == p.mark) continue;
        if (const ProgramInterface::Uniform* u = p.interface.UniformAt(slot)) p.interface.Restore(p.id, *u);
    }
    // This draw's list becomes the one to compare with next time. The old list's storage is kept
    // and cleared by the next call.
    std::swap(p.lastSet, p.thisSet);
}

}  // namespace eng
