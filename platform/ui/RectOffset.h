#pragma once
// Inner margins of a rectangle, in canvas units (layout group padding).
#include "platform/serialize/Fields.h"

namespace eng {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;

    static void DeclareFields(Fields<RectOffset>& f) {
        f.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

}  // namespace eng
