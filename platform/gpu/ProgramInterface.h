#pragma once
// What a linked GL program exposes by name: its active uniforms (location,
// type, initial value) and its shader storage blocks, each given a binding
// point equal to its block index so a buffer can be bound by block name.
// Lookups take string_view and never allocate, so per-frame parameter
// setting stays allocation-free.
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
};

}  // namespace eng
