/*
 * Keeps parameters as a flat list of id and value pairs, where setting a known id overwrites its
 * pair, so ids stay unique.
 */
#include "platform/animation/Animator.h"

#include "platform/port/Port.h"

namespace eng {

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the unsigned cast, a negative char would sign-extend and flip the upper 24 bits
        // too.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return port::bit_cast<int32_t>(h);
}

void Animator::SetFloat(int id, float value) {
    for (auto& [key, v] : floats_)
        if (key == id) {
            v = value;
            return;
        }
    floats_.emplace_back(id, value);
}

float Animator::GetFloat(int id) const {
    for (const auto& [key, v] : floats_)
        if (key == id) return v;
    // A stored 0 reads the same; HasParameter tells them apart.
    return 0.0f;
}

bool Animator::HasParameter(int id) const {
    for (const auto& [key, v] : floats_)
        if (key == id) return true;
    return false;
}

}  // namespace eng
