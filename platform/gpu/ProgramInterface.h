#pragma once
// What a linked GL program exposes by name: its active uniforms (location,
// type, initial value) and its shader storage blocks, each given a binding
// point equal to its block index so a buffer can be bound by block name.
// Lookups take string_view and never allocate, so per-frame parameter
// setting stays allocation-free.
//
// Where the context has no program interface queries (ES 3.0) the uniforms
// are read with glGetActiveUniform and there are no storage blocks; where it
// has no glProgramUniform the setters use glUniform*, which sets the program
// in use: the caller must have that program in use (the renderer does, as it
// draws). Build reads which applies from the current context.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class ProgramInterface {
public:
    struct Uniform {
        int location = -1;
        uint32_t type = 0;   // GL type enum (GL_FLOAT, GL_FLOAT_VEC4, GL_INT, GL_SAMPLER_2D, ...)
        int slot = 0;        // dense index of this uniform in the program
        float initial[4] = {0, 0, 0, 0};  // value after linking (GLSL initialisers)
        int initialInt[4] = {0, 0, 0, 0};
    };

    // Reads the program's interface; the program must be linked.
    void Build(uint32_t program);
    void Clear();

    const Uniform* FindUniform(std::string_view name) const;
    // Binding point of the storage block, or -1 when the program has none by that name.
    int FindStorageBlock(std::string_view name) const;
    int UniformCount() const { return static_cast<int>(bySlot_.size()); }
    const Uniform* UniformAt(int slot) const {
        return slot >= 0 && slot < UniformCount() ? bySlot_[static_cast<size_t>(slot)] : nullptr;
    }

    // Record blocks: on a level without storage buffers a shader reads the
    // records of a buffer named B from a std140 uniform block "B_block" (an
    // array of vec4 words, the records one after another), into which the
    // renderer copies each draw's slice of the buffer. One entry per block.
    struct RecordBlock {
        std::string buffer;
        int binding = -1;  // the block's binding point
        int bytes = 0;     // the block's size
        // The draw's uniforms "B_count" (records in the slice), "B_copies"
        // (records an instance carries) and "B_vertices" (the mesh's
        // vertices); null where the shader lacks one.
        const Uniform* count = nullptr;
        const Uniform* copies = nullptr;
        const Uniform* vertices = nullptr;
    };
    const RecordBlock* FindRecordBlock(std::string_view buffer) const;
    const std::vector<RecordBlock>& recordBlocks() const { return recordBlocks_; }
    // Whether the setters need the program in use (no glProgramUniform).
    bool needsProgramInUse() const { return !programUniform_; }

    // Sets a uniform on the program (glProgramUniform), converting between
    // int and float kinds where the declared type differs. Unknown names and
    // type mismatches are ignored (the GL rule for optimised-out uniforms).
    void SetInt(uint32_t program, const Uniform& u, int value) const;
    void SetFloat(uint32_t program, const Uniform& u, float value) const;
    void SetVector(uint32_t program, const Uniform& u, const float* xyzw) const;
    void SetMatrix(uint32_t program, const Uniform& u, const float* m16) const;
    // Puts the uniform back to its value after linking.
    void Restore(uint32_t program, const Uniform& u) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Uniform, Hash, std::equal_to<>> uniforms_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> blocks_;
    std::vector<const Uniform*> bySlot_;  // map nodes never move, so these stay valid
    std::vector<RecordBlock> recordBlocks_;
    bool programUniform_ = true;

    void BuildWithoutInterfaceQueries(uint32_t program);
    void AddUniform(uint32_t program, std::string name, int location, uint32_t type);
    void FindRecordBlocks(uint32_t program);
};

}  // namespace eng
