#pragma once
// Which pairs of layers ignore each other: read by the broadphase's pair
// filter and again for every trigger contact, so both always agree.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/physics/LayerMask.h"

namespace eng {

class IgnoredLayers {
public:
    // Both layers must be 0..31.
    bool Has(int a, int b) const { return (rows_[static_cast<size_t>(a)] >> b) & 1u; }
    // Sets both directions.
    void Set(int a, int b, bool ignore) {
        SetOne(a, b, ignore);
        SetOne(b, a, ignore);
    }

private:
    void SetOne(int row, int col, bool ignore) {
        if (ignore)
            rows_[static_cast<size_t>(row)] |= 1u << col;
        else
            rows_[static_cast<size_t>(row)] &= ~(1u << col);
    }

    std::array<uint32_t, LayerMask::kLayerCount> rows_{};
};

}  // namespace eng
