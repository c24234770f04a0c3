/*
 * Keeps named shader values in a flat list that is searched from the front. The setters go through
 * Slot, which reuses the entry of that name or appends one, so a name occurs once and entries keep
 * the order in which they were first set. The getters go through Find and also check the type.
 */
#include "platform/render/ShaderProperties.h"

#include "platform/gpu/GraphicsBuffer.h"
#include "platform/render/Texture.h"

namespace eng {

// The returned reference is good only until another entry is added, since the vector may then move
// its storage.
ShaderProperties::Entry& ShaderProperties::Slot(std::string_view name, Type type) {
    for (Entry& e : entries_)
        if (e.name == name) {
            e.type = type;
            return e;
        }
    Entry& e = entries_.emplace_back();
    e.name = std::string(name);
    e.type = type;
    return e;
}

const ShaderProperties::Entry* ShaderProperties::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void ShaderProperties::SetFloat(std::string_view name, float value) {
    Entry& e = Slot(name, Type::Float);
    e.value[0] = value;
    e.value[1] = e.value[2] = e.value[3] = 0;
}

void ShaderProperties::SetVector(std::string_view name, Vec4 v) {
    Entry& e = Slot(name, Type::Vector);
    e.value[0] = v.x;
    e.value[1] = v.y;
    e.value[2] = v.z;
    e.value[3] = v.w;
}

void ShaderProperties::SetColor(std::string_view name, Rgba c) { SetVector(name, {c.r, c.g, c.b, c.a}); }

// Id, stride and count are copied now, so a later change to any of them in the buffer is not seen
// until it is set again.
void ShaderProperties::SetBuffer(std::string_view name, const GraphicsBuffer& buffer) {
    Entry& e = Slot(name, Type::Buffer);
    e.object = buffer.id();
    e.stride = buffer.stride();
    e.count = buffer.count();
}

void ShaderProperties::SetTexture(std::string_view name, const Texture* texture) {
    // A null texture stores 0 and keeps the entry, so applying it unbinds whatever the sampler's
    // unit held.
    Slot(name, Type::Texture).object = texture ? texture->id() : 0;
}

float ShaderProperties::GetFloat(std::string_view name, float fallback) const {
    const Entry* e = Find(name);
    return e && e->type == Type::Float ? e->value[0] : fallback;
}

Vec4 ShaderProperties::GetVector(std::string_view name, Vec4 fallback) const {
    const Entry* e = Find(name);
    return e && e->type == Type::Vector ? Vec4{e->value[0], e->value[1], e->value[2], e->value[3]} : fallback;
}

}  // namespace eng
