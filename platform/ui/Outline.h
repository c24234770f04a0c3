#pragma once
// Draws the graphic on the same object four more times behind it, moved by
// (±x, ±y) of `effectDistance` canvas units, in `effectColor` (its alpha
// multiplied by the graphic's own alpha when `useGraphicAlpha`). Enabling
// and disabling the component turns the outline on and off.
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/runtime/Component.h"

namespace eng {

class Outline : public Component {
    ENG_COMPONENT(Outline)
public:
    Rgba effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, 1};
    bool useGraphicAlpha = true;

    static void DeclareFields(Fields<Outline>& f) {
        f.Field("effectColor", &Outline::effectColor)
            .Field("effectDistance", &Outline::effectDistance)
            .Field("useGraphicAlpha", &Outline::useGraphicAlpha);
    }
};

}  // namespace eng
