#pragma once
// The animation controller of an object: named float parameters that game
// code sets (the walking speed) and the renderer will read to pick and mix
// its clips. Parameters are addressed by the hash of their name, computed
// once with StringToHash; a parameter never set reads 0.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"

namespace eng {

class Animator : public Component {
    ENG_COMPONENT(Animator)
public:
    // 32-bit FNV-1a of the name's bytes: the same on every run and platform.
    static int StringToHash(std::string_view name);

    void SetFloat(int id, float value);
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    bool HasParameter(int id) const;

    // (hash, value) in the order they were first set.
    const std::vector<std::pair<int, float>>& floatParameters() const { return floats_; }

private:
    // A handful of parameters: a linear search beats hashing.
    std::vector<std::pair<int, float>> floats_;
};

}  // namespace eng
