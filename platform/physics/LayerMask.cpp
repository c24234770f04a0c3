/*
 * Translates between layer names and numbers and reads masks from JSON. All lookups share one
 * table, so SetLayerName affects every later lookup, while masks already built keep their bits.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace eng {

namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
    // Filled on first use, so a lookup during static initialisation already finds the names.
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[4] = "Water";
        n[8] = "Ground";
        n[9] = "Fish";
        n[10] = "Player";
        n[11] = "Trigger";
        return n;
    }();
    return names;
}
}  // namespace

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    // With the starting names, "Ground" and "Water" give (1 << 8) | (1 << 4) = 272.
    uint32_t mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Layers without a name hold an empty string, which an empty name would otherwise match.
    if (name.empty()) return -1;
    const auto& names = Names();
    // If two layers share a name, the lower one wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    // The view points into the table, so renaming this layer can leave it dangling.
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void FieldCodec<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        long long bits = j.get<long long>();
        // -1 is the usual way to write "every layer".
        if (bits < -1 || bits > static_cast<long long>(LayerMask::kEverything))
            ctx.Fail("layer mask " + std::to_string(bits) + " out of range");
        v.value = bits == -1 ? LayerMask::kEverything : static_cast<uint32_t>(bits);
        return;
    }
    if (!j.is_array()) detail::WrongType(j, "a layer mask (a number or an array of layer names)", ctx);
    uint32_t mask = 0;
    for (const Json& e : j) {
        if (!e.is_string()) detail::WrongType(e, "a layer name", ctx);
        int layer = LayerMask::NameToLayer(e.get<std::string>());
        // Unlike GetMask, which skips unknown names, loading reports them.
        if (layer < 0) ctx.Fail("unknown layer \"" + e.get<std::string>() + "\"");
        mask |= 1u << layer;
    }
    v.value = mask;
}

}  // namespace eng
