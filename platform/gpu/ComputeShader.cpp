/*
 * Turns one source text into a GL program per kernel and runs them by handle. Loading drops the
 * old kernels, then Build scans for names, compiles and links each kernel and records its
 * interface. Uniforms go to the programs when set, while buffers are only noted per kernel and
 * bound in Dispatch. The context serial saved by Build ties the programs to their GL context;
 * Release and Dispatch compare it with the current one.
 */
#include "platform/gpu/ComputeShader.h"

#include <epoxy/gl.h>

#include <cctype>
#include <set>

#include "platform/gpu/GLContext.h"
#include "platform/gpu/GraphicsBuffer.h"
#include "platform/gpu/ShaderCompiler.h"
#include "platform/log/Log.h"

namespace eng {

namespace {
// Kernel names in order of first appearance.
std::vector<std::string> FindKernelNames(const std::string& source) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    const std::string marker = "KERNEL_";
    for (size_t at = source.find(marker); at != std::string::npos; at = source.find(marker, at + 1)) {
        // Skips a marker inside a longer identifier, such as MY_KERNEL_A. The cast matters because
        // isalnum is undefined for negative char values.
        if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_')) continue;
        size_t end = at + marker.size();
        while (end < source.size() && (std::isalnum(static_cast<unsigned char>(source[end])) || source[end] == '_'))
            ++end;
        // For "KERNEL_Blur" at position 0 the marker is 7 long and end is 11, which leaves the 4
        // characters "Blur".
        std::string name = source.substr(at + marker.size(), end - at - marker.size());
        // A bare "KERNEL_" is ignored. The set only filters repeats; the vector keeps the order,
        // which later decides the kernel handles.
        if (!name.empty() && seen.insert(name).second) names.push_back(name);
    }
    return names;
}
}  // namespace

ComputeShader::~ComputeShader() { Release(); }

void ComputeShader::Release() {
    // Program ids mean something only in the context that made them. Under another context the
    // same number could belong to an unrelated program, so nothing is deleted then.
    if (contextSerial_ != 0 && contextSerial_ == GLContext::CurrentSerial())
        for (Kernel& k : kernels_) glDeleteProgram(k.program);
    kernels_.clear();
    contextSerial_ = 0;
}

GpuStatus ComputeShader::Load(std::string_view relativePath) {
    // Released before anything can fail, so a failed load leaves no kernels rather than the old
    // ones. Handles, uniform values and buffers from before are gone and must be set up again.
    Release();
    path_ = std::string(relativePath);
    ShaderCompiler::Source src;
    GpuStatus s = ShaderCompiler::LoadSource(relativePath, src);
    if (s) s = Build(src.files, src.text);
    if (!s) Log::Error("ComputeShader: " + s.reason);
    return s;
}

GpuStatus ComputeShader::LoadFromSource(std::string_view label, const std::string& source) {
    Release();
    path_ = std::string(label);
    GpuStatus s = Build({path_}, source);
    if (!s) Log::Error("ComputeShader: " + s.reason);
    return s;
}

GpuStatus ComputeShader::Build(const std::vector<std::string>& files, const std::string& source) {
    GLContext* context = GLContext::Current();
    if (!context || !context->SupportsCompute())
        return GpuStatus::Fail(files[0] + ": compute shaders need a current OpenGL 4.3 context");
    std::vector<std::string> names = FindKernelNames(source);
    if (names.empty()) return GpuStatus::Fail(files[0] + ": declares no kernel (mention KERNEL_<name>)");
    // Set before the first program is made, because Release deletes programs only when the serial
    // matches; the failure path below relies on it.
    contextSerial_ = context->Serial();
    GLint maxBindings = 8;
    glGetIntegerv(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS, &maxBindings);
    for (GLuint axis = 0; axis < 3; ++axis) glGetIntegeri_v(GL_MAX_COMPUTE_WORK_GROUP_COUNT, axis, &maxGroups_[axis]);
    for (const std::string& name : names) {
        std::string text = ShaderCompiler::InjectDefines(source, {"KERNEL_" + name});
        uint32_t stage = 0, program = 0;
        GpuStatus r = ShaderCompiler::CompileStage(GL_COMPUTE_SHADER, text, files, stage);
        if (r) r = ShaderCompiler::Link({stage}, files[0] + " (kernel " + name + ")", program);
        // All or nothing: one broken kernel also discards those already built.
        if (!r) {
            Release();
            return r;
        }
        Kernel k;
        k.name = name;
        k.program = program;
        k.interface.Build(program);
        // One slot for each binding point the driver reports, all starting at 0 for none.
        k.boundBuffers.assign(static_cast<size_t>(maxBindings), 0u);
        kernels_.push_back(std::move(k));
    }
    return GpuStatus::Ok();
}

int ComputeShader::FindKernel(std::string_view name) const {
    // The handle is the index in kernels_, so it holds only until the next load.
    for (size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].name == name) return static_cast<int>(i);
    Log::Error("ComputeShader: " + path_ + " has no kernel \"" + std::string(name) + "\"");
    return -1;
}

bool ComputeShader::HasKernel(std::string_view name) const {
    for (const Kernel& k : kernels_)
        if (k.name == name) return true;
    return false;
}

void ComputeShader::SetInt(std::string_view name, int value) {
    // Each kernel is a separate program with its own uniform locations, so the name is looked up
    // in each.
    for (Kernel& k : kernels_)
        if (const ProgramInterface::Uniform* u = k.interface.FindUniform(name)) k.interface.SetInt(k.program, *u, value);
}

void ComputeShader::SetFloat(std::string_view name, float value) {
    for (Kernel& k : kernels_)
        if (const ProgramInterface::Uniform* u = k.interface.FindUniform(name))
            k.interface.SetFloat(k.program, *u, value);
}

void ComputeShader::SetVector(std::string_view name, Vec4 value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    for (Kernel& k : kernels_)
        if (const ProgramInterface::Uniform* u = k.interface.FindUniform(name)) k.interface.SetVector(k.program, *u, v);
}

bool ComputeShader::SetBuffer(int kernel, std::string_view name, const GraphicsBuffer& buffer) {
    if (kernel < 0 || kernel >= static_cast<int>(kernels_.size())) {
        Log::Error("ComputeShader::SetBuffer: bad kernel handle " + std::to_string(kernel) + " in " + path_);
        return false;
    }
    if (!buffer.IsValid()) {
        Log::Error("ComputeShader::SetBuffer: \"" + std::string(name) + "\" of " + path_ + " given a released buffer");
        return false;
    }
    Kernel& k = kernels_[static_cast<size_t>(kernel)];
    int binding = k.interface.FindStorageBlock(name);
    // A linker may drop a block the kernel never uses, so a missing one counts as success.
    if (binding < 0) return true;
    if (binding >= static_cast<int>(k.boundBuffers.size())) {
        Log::Error("ComputeShader::SetBuffer: block \"" + std::string(name) + "\" beyond the driver's bindings");
        return false;
    }
    // Only the GL id is noted here. It stays for later dispatches until another buffer is set for
    // the same binding.
    k.boundBuffers[static_cast<size_t>(binding)] = buffer.id();
    return true;
}

bool ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    if (kernel < 0 || kernel >= static_cast<int>(kernels_.size())) {
        Log::Error("ComputeShader::Dispatch: bad kernel handle " + std::to_string(kernel) + " in " + path_);
        return false;
    }
    if (contextSerial_ != GLContext::CurrentSerial()) {
        Log::Error("ComputeShader::Dispatch: " + path_ + " was made under another GL context");
        return false;
    }
    const int groups[3] = {groupsX, groupsY, groupsZ};
    for (int axis = 0; axis < 3; ++axis) {
        const int limit = maxGroups_[axis];
        if (groups[axis] < 0 || groups[axis] > limit) {
            Log::Error("ComputeShader::Dispatch: " + std::to_string(groups[axis]) + " groups on axis " +
                       std::to_string(axis) + " (limit " + std::to_string(limit) + ") in " + path_);
            return false;
        }
    }
    // Tested after the limits, so (0, 5, 1) succeeds without any GL work while (0, -1, 1) is still
    // an error.
    if (groupsX == 0 || groupsY == 0 || groupsZ == 0) return true;
    Kernel& k = kernels_[static_cast<size_t>(kernel)];
    // Binding points are shared by the whole context and other code may have changed them, so this
    // kernel's buffers are bound again at every dispatch. Slots holding 0 are left as they are.
    for (size_t b = 0; b < k.boundBuffers.size(); ++b)
        if (k.boundBuffers[b] != 0) glBindBufferBase(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(b), k.boundBuffers[b]);
    glUseProgram(k.program);
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    // Reads that may follow: storage reads by later kernels and shaders,
    // glGetBufferSubData, vertex/index fetches and indirect arguments.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT | GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT |
                    GL_ELEMENT_ARRAY_BARRIER_BIT | GL_COMMAND_BARRIER_BIT | GL_UNIFORM_BARRIER_BIT);
    // The program that was in use before the call is not restored; code that draws next must
    // select its own.
    glUseProgram(0);
    return true;
}

}  // namespace eng
