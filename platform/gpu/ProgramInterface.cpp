/*
 * Lists a linked program's active uniforms and blocks by name, then sets or restores uniform
 * values with the GL call that fits each type. Build takes one of two routes by the current
 * context's capabilities: interface queries, which also list storage blocks, or the older
 * active-uniform queries, which also list record blocks. Both store uniforms through AddUniform,
 * so lookups and setters work alike after either. Where glProgramUniform is missing, the setters
 * act on the program in use, so the caller must bind it first. Pointers from the lookups hold
 * until the next Clear or Build.
 */
#include "platform/gpu/ProgramInterface.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/gpu/GLContext.h"

namespace eng {

namespace {
bool IsIntType(uint32_t t) {
    switch (t) {
        case GL_INT: case GL_INT_VEC2: case GL_INT_VEC3: case GL_INT_VEC4:
        case GL_UNSIGNED_INT: case GL_UNSIGNED_INT_VEC2: case GL_UNSIGNED_INT_VEC3: case GL_UNSIGNED_INT_VEC4:
        case GL_BOOL: case GL_BOOL_VEC2: case GL_BOOL_VEC3: case GL_BOOL_VEC4:
            return true;
        default:
            return false;
    }
}
// A 4x4 matrix is neither float nor opaque here, so AddUniform reads no initial value for it and
// Restore leaves it untouched.
bool IsFloatType(uint32_t t) {
    return t == GL_FLOAT || t == GL_FLOAT_VEC2 || t == GL_FLOAT_VEC3 || t == GL_FLOAT_VEC4;
}
// Samplers and images: their value is a unit, read and set as an int.
bool IsOpaqueType(uint32_t t) { return !IsIntType(t) && !IsFloatType(t) && t != GL_FLOAT_MAT4; }
// Tells Restore how many of the saved floats to send; a scalar falls to the default of 1.
int Components(uint32_t t) {
    switch (t) {
        case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_UNSIGNED_INT_VEC2: case GL_BOOL_VEC2: return 2;
        case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_UNSIGNED_INT_VEC3: case GL_BOOL_VEC3: return 3;
        case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_UNSIGNED_INT_VEC4: case GL_BOOL_VEC4: return 4;
        default: return 1;
    }
}
}  // namespace

// bySlot_ and the record blocks hold pointers into uniforms_, so they have to be emptied along
// with it.
void ProgramInterface::Clear() {
    uniforms_.clear();
    blocks_.clear();
    bySlot_.clear();
    recordBlocks_.clear();
}

void ProgramInterface::Build(uint32_t program) {
    Clear();
    const GpuCapabilities& caps = GLContext::CurrentCapabilities();
    programUniform_ = caps.programUniform;
    if (!caps.programInterface) {
        BuildWithoutInterfaceQueries(program);
        return;
    }
    GLint count = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    std::vector<char> name(256);
    for (GLint i = 0; i < count; ++i) {
        const GLenum props[] = {GL_LOCATION, GL_TYPE, GL_NAME_LENGTH};
        // With the location starting at -1, a query that writes nothing is skipped below.
        GLint values[3] = {-1, 0, 0};
        glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 3, props, 3, nullptr, values);
        if (values[0] < 0) continue;  // a member of a uniform block
        // GL_NAME_LENGTH counts the terminating null, so a buffer of this size holds the whole
        // name.
        if (static_cast<size_t>(values[2]) > name.size()) name.resize(static_cast<size_t>(values[2]));
        glGetProgramResourceName(program, GL_UNIFORM, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                                 nullptr, name.data());
        std::string n(name.data());
        // GL reports an array by its first element, so "bones[0]" (8 characters) is stored as
        // "bones". The size test also keeps size() - 3 from wrapping round on very short names.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        AddUniform(program, std::move(n), values[0], static_cast<uint32_t>(values[1]));
    }

    GLint blocks = 0;
    glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    for (GLint i = 0; i < blocks; ++i) {
        glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, static_cast<GLuint>(i),
                                 static_cast<GLsizei>(name.size()), nullptr, name.data());
        GLuint index = glGetProgramResourceIndex(program, GL_SHADER_STORAGE_BLOCK, name.data());
        if (index == GL_INVALID_INDEX) continue;
#if !defined(__EMSCRIPTEN__)  // OpenGL ES sets storage bindings in the shader only
        // Each block is bound at its own index, so no two blocks of a program share a binding
        // point, and the number FindStorageBlock returns is also where its buffer goes.
        glShaderStorageBlockBinding(program, index, index);
#endif
        blocks_.emplace(std::string(name.data()), static_cast<int>(index));
    }
}

// Both ways of listing a program's uniforms end here: the uniform, with the
// value linking gave it (put back by Restore), in its slot.
void ProgramInterface::AddUniform(uint32_t program, std::string name, int location, uint32_t type) {
    Uniform u;
    u.location = location;
    u.type = type;
    // This is the position the uniform takes in bySlot_ below. If the name is already present, the
    // first entry stays and the slot number goes to the next uniform added.
    u.slot = static_cast<int>(bySlot_.size());
    if (IsFloatType(u.type))
        glGetUniformfv(program, u.location, u.initial);
    else if (IsIntType(u.type) || IsOpaqueType(u.type))
        glGetUniformiv(program, u.location, u.initialInt);
    auto [it, added] = uniforms_.emplace(std::move(name), u);
    // Points at the map's own element, not at the local u, so the map must keep its elements in
    // place as it grows.
    if (added) bySlot_.push_back(&it->second);
}

void ProgramInterface::BuildWithoutInterfaceQueries(uint32_t program) {
    // WebGL resolves a uniform's location on the bound program whatever
    // program a query names: the program is bound while it is read.
    GLint bound = 0;
    // The program in use is noted here and bound again after the loop, so building leaves the
    // caller's binding as it was.
    glGetIntegerv(GL_CURRENT_PROGRAM, &bound);
    glUseProgram(program);
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::vector<char> name(static_cast<size_t>(std::max(longest, 1) + 1));
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length, &size, &type,
                           name.data());
        std::string n(name.data(), static_cast<size_t>(length));
        // Members of a uniform block have no location.
        const GLint location = glGetUniformLocation(program, n.c_str());
        if (location < 0) continue;
        // Trimmed only after the location query, which is given the name as GL reported it.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        AddUniform(program, std::move(n), location, type);
    }
    glUseProgram(static_cast<GLuint>(bound));
    // Comes after the uniforms are listed, because it looks up each block's companion uniforms by
    // name.
    FindRecordBlocks(program);
}

// A block named "fish_block" becomes the record block of buffer "fish", joined to the uniforms
// "fish_count", "fish_copies" and "fish_vertices". A companion that is not an active uniform is
// stored as null. Blocks without the suffix, or named by the suffix alone, are passed over.
void ProgramInterface::FindRecordBlocks(uint32_t program) {
    static constexpr std::string_view kSuffix = "_block";
    GLint count = 0, longest = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCK_MAX_NAME_LENGTH, &longest);
    std::vector<char> name(static_cast<size_t>(std::max(longest, 1) + 1));
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        glGetActiveUniformBlockName(program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), &length,
                                    name.data());
        std::string n(name.data(), static_cast<size_t>(length));
        if (n.size() <= kSuffix.size() || n.compare(n.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) continue;
        GLint binding = -1, bytes = 0;
        glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_BINDING, &binding);
        glGetActiveUniformBlockiv(program, static_cast<GLuint>(i), GL_UNIFORM_BLOCK_DATA_SIZE, &bytes);
        std::string buffer = n.substr(0, n.size() - kSuffix.size());
        RecordBlock r{buffer, binding, bytes, FindUniform(buffer + "_count"), FindUniform(buffer + "_copies"),
                      FindUniform(buffer + "_vertices")};
        recordBlocks_.push_back(std::move(r));
    }
}

// Also null for each name after the interface-query route, which fills no record blocks.
const ProgramInterface::RecordBlock* ProgramInterface::FindRecordBlock(std::string_view buffer) const {
    for (const RecordBlock& b : recordBlocks_)
        if (b.buffer == buffer) return &b;
    return nullptr;
}

const ProgramInterface::Uniform* ProgramInterface::FindUniform(std::string_view name) const {
    auto it = uniforms_.find(name);
    return it == uniforms_.end() ? nullptr : &it->second;
}

// Returns the block's index, or -1 when the name is unknown. After the route without interface
// queries blocks_ is empty, so the answer is then -1 for any name.
int ProgramInterface::FindStorageBlock(std::string_view name) const {
    auto it = blocks_.find(name);
    return it == blocks_.end() ? -1 : it->second;
}

namespace {
// glProgramUniform where the context has it, else glUniform on the program in use.
void Uniform1f(bool p, GLuint program, GLint l, float x) { p ? glProgramUniform1f(program, l, x) : glUniform1f(l, x); }
void Uniform2f(bool p, GLuint program, GLint l, float x, float y) {
    p ? glProgramUniform2f(program, l, x, y) : glUniform2f(l, x, y);
}
void Uniform3f(bool p, GLuint program, GLint l, float x, float y, float z) {
    p ? glProgramUniform3f(program, l, x, y, z) : glUniform3f(l, x, y, z);
}
void Uniform4f(bool p, GLuint program, GLint l, float x, float y, float z, float w) {
    p ? glProgramUniform4f(program, l, x, y, z, w) : glUniform4f(l, x, y, z, w);
}
void Uniform1i(bool p, GLuint program, GLint l, int x) { p ? glProgramUniform1i(program, l, x) : glUniform1i(l, x); }
void Uniform4i(bool p, GLuint program, GLint l, int x, int y, int z, int w) {
    p ? glProgramUniform4i(program, l, x, y, z, w) : glUniform4i(l, x, y, z, w);
}
void Uniform1ui(bool p, GLuint program, GLint l, GLuint x) {
    p ? glProgramUniform1ui(program, l, x) : glUniform1ui(l, x);
}
void UniformMatrix4fv(bool p, GLuint program, GLint l, GLsizei n, GLboolean t, const float* m) {
    p ? glProgramUniformMatrix4fv(program, l, n, t, m) : glUniformMatrix4fv(l, n, t, m);
}
}  // namespace

// GL raises an error when the call does not match the declared type, so the type picks it: 3
// reaches a float uniform as 3.0, and a sampler takes the value as its unit. Integer vectors and
// 4x4 matrices match no branch and keep their value.
void ProgramInterface::SetInt(uint32_t program, const Uniform& u, int value) const {
    if (IsFloatType(u.type))
        Uniform1f(programUniform_, program, u.location, static_cast<float>(value));
    else if (u.type == GL_UNSIGNED_INT)
        Uniform1ui(programUniform_, program, u.location, static_cast<GLuint>(value));
    else if (u.type == GL_INT || u.type == GL_BOOL || IsOpaqueType(u.type))
        Uniform1i(programUniform_, program, u.location, value);
}

// The cast drops the fraction, so 2.7 reaches an int uniform as 2. Samplers, unlike in SetInt, are
// ignored, as are vectors and matrices.
void ProgramInterface::SetFloat(uint32_t program, const Uniform& u, float value) const {
    if (u.type == GL_FLOAT)
        Uniform1f(programUniform_, program, u.location, value);
    else if (u.type == GL_INT || u.type == GL_BOOL)
        Uniform1i(programUniform_, program, u.location, static_cast<int>(value));
    else if (u.type == GL_UNSIGNED_INT)
        Uniform1ui(programUniform_, program, u.location, static_cast<GLuint>(value));
}

// Reads only as many floats as the type has components, so v needs two for a vec2 and four for a
// vec4. Types not listed are ignored.
void ProgramInterface::SetVector(uint32_t program, const Uniform& u, const float* v) const {
    switch (u.type) {
        case GL_FLOAT: Uniform1f(programUniform_, program, u.location, v[0]); break;
        case GL_FLOAT_VEC2: Uniform2f(programUniform_, program, u.location, v[0], v[1]); break;
        case GL_FLOAT_VEC3: Uniform3f(programUniform_, program, u.location, v[0], v[1], v[2]); break;
        case GL_FLOAT_VEC4: Uniform4f(programUniform_, program, u.location, v[0], v[1], v[2], v[3]); break;
        case GL_INT_VEC4:
            Uniform4i(programUniform_, program, u.location, static_cast<int>(v[0]), static_cast<int>(v[1]),
                               static_cast<int>(v[2]), static_cast<int>(v[3]));
            break;
        default: break;
    }
}

// The sixteen floats are taken in column-major order, since no transpose is asked for.
void ProgramInterface::SetMatrix(uint32_t program, const Uniform& u, const float* m16) const {
    if (u.type == GL_FLOAT_MAT4) UniformMatrix4fv(programUniform_, program, u.location, 1, GL_FALSE, m16);
}

// Sends back what AddUniform read during Build, so Build has to run before the program's uniforms
// are first changed; otherwise the changed values would count as the initial ones.
void ProgramInterface::Restore(uint32_t program, const Uniform& u) const {
    if (IsFloatType(u.type)) {
        const float* v = u.initial;
        switch (Components(u.type)) {
            case 1: Uniform1f(programUniform_, program, u.location, v[0]); break;
            case 2: Uniform2f(programUniform_, program, u.location, v[0], v[1]); break;
            case 3: Uniform3f(programUniform_, program, u.location, v[0], v[1], v[2]); break;
            default: Uniform4f(programUniform_, program, u.location, v[0], v[1], v[2], v[3]); break;
        }
    } else if (u.type == GL_INT || u.type == GL_BOOL || IsOpaqueType(u.type)) {
        Uniform1i(programUniform_, program, u.location, u.initialInt[0]);
    } else if (u.type == GL_UNSIGNED_INT) {
        Uniform1ui(programUniform_, program, u.location, static_cast<GLuint>(u.initialInt[0]));
    }
}

}  // namespace eng
