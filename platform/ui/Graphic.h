#pragma once
// Base of what a canvas draws (images and text): a colour and whether the
// graphic catches pointer presses. Drawn by UiSystem when it is enabled on
// an active object under a canvas.
#include "platform/math/Rgba.h"
#include "platform/math/Vec2.h"
#include "platform/runtime/Component.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiSpace.h"

namespace eng {

class Graphic : public Component {
public:
    Rgba color = Rgba::white();
    // Whether presses and taps stop at this graphic (see UiSystem::Raycast).
    bool raycastTarget = true;

    // Appends the quads of this graphic, whose rectangle is `space`, in
    // `drawColor` (the final colour: own colour, tint and group alpha
    // applied), moved by `offset` screen pixels (outline copies).
    virtual void Draw(UiDrawList& out, const UiSpace& space, Rgba drawColor, Vec2 offset) = 0;

protected:
    template <class T>
    static void DeclareGraphicFields(Fields<T>& f) {
        f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }
};

}  // namespace eng
