#pragma once
// Layers and layer masks. Every scene object has a layer (GameObject::layer,
// 0..31); a mask has bit `layer` set for each layer it lets through.
//
// Named layers (the table can be extended with SetLayerName):
//   0 "Default", 4 "Water", 8 "Ground", 9 "Fish", 10 "Player", 11 "Trigger".
// A designer field of type LayerMask is written in a scene file either as a
// number (the bits) or as an array of layer names: ["Ground", "Water"].
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/serialize/Fields.h"

namespace eng {

struct LayerMask {
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
    static constexpr uint32_t kNothing = 0;
    static constexpr int kLayerCount = 32;

    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < kLayerCount && ((value >> layer) & 1u); }

    // The mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
        requires(sizeof...(Names) > 0 && (std::is_convertible_v<const Names&, std::string_view> && ...))
    static uint32_t GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none.
    static std::string_view LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    // An object's layer as a mask bit; layers outside 0..31 count as 0.
    static constexpr uint32_t Bit(int layer) { return 1u << ((layer >= 0 && layer < kLayerCount) ? layer : 0); }
};

template <>
struct FieldCodec<LayerMask> : ValueCopy<LayerMask> {
    static void Load(LayerMask& v, const Json& j, LoadContext& ctx);
    static Json Save(LayerMask v, const SaveContext&) { return v.value; }
};

}  // namespace eng
