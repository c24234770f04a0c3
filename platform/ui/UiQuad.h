#pragma once
// One textured, coloured quad of the UI in screen pixels (origin top left,
// y down). Corners run top-left, top-right, bottom-right, bottom-left for an
// axis-aligned rectangle; a radial fill makes quads of any four points.
#include <array>

#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"

namespace eng {

class UiBitmap;

struct UiQuad {
    std::array<Vec2, 4> position{};
    std::array<Vec2, 4> uv{};
    // Multiplies the bitmap's colour (premultiplied nowhere: straight alpha).
    Rgba color = Rgba::white();
    // Null draws the plain colour.
    const UiBitmap* bitmap = nullptr;
};

}  // namespace eng
