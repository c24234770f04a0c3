#pragma once
// Named values handed to a shader at draw time: floats, 4-float vectors
// (colours are vectors), storage buffers (bound by shader storage block
// name) and textures (bound by sampler name, to the unit the sampler's
// `layout(binding = N)` names). Materials and property blocks both hold one.
//
// Setting an existing name again does not allocate. Buffers and textures are
// kept by GL name: the object must stay alive while it is set here.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Rgba.h"
#include "platform/math/Vec4.h"

namespace eng {

class GraphicsBuffer;
class Texture;

class ShaderProperties {
public:
    enum class Type { Float, Vector, Buffer, Texture };
    struct Entry {
        std::string name;
        Type type = Type::Float;
        float value[4] = {0, 0, 0, 0};
        uint32_t object = 0;  // buffer or texture GL name
        int stride = 0;       // a buffer's record size in bytes
        int count = 0;        // a buffer's records
    };

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vec4 value);
    void SetColor(std::string_view name, Rgba value);
    void SetBuffer(std::string_view name, const GraphicsBuffer& buffer);
    void SetTexture(std::string_view name, const Texture* texture);

    // The value if set with that type, else the fallback.
    float GetFloat(std::string_view name, float fallback = 0) const;
    Vec4 GetVector(std::string_view name, Vec4 fallback = {}) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const Entry* Find(std::string_view name) const;

    std::span<const Entry> entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    Entry& Slot(std::string_view name, Type type);
    std::vector<Entry> entries_;
};

}  // namespace eng
