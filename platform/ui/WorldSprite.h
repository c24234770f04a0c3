#pragma once
// A picture that stands at a point of the world (a shop's sign): drawn with
// the screen UI, over the 3D scene, centred on the projection of its
// object's position + `offset`, `size` canvas units large (scaled by
// referenceDistance / depth when referenceDistance > 0, like WorldText).
// The Image fields (sprite, colour, fill) apply; it needs no canvas.
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "platform/ui/Image.h"

namespace eng {

class WorldSprite : public Image {
    ENG_COMPONENT(WorldSprite)
public:
    Vec3 offset{};
    Vec2 size{100, 100};
    float referenceDistance = 0;

    static void DeclareFields(Fields<WorldSprite>& f) {
        DeclareImageFields(f);
        f.Field("offset", &WorldSprite::offset)
            .Field("size", &WorldSprite::size)
            .Field("referenceDistance", &WorldSprite::referenceDistance);
    }

    Vec3 anchorPoint() const { return transform().position() + offset; }
    // Draws it centred on a screen point (pixels, top left) of a screen
    // `screenHeight` pixels high.
    void DrawProjected(UiDrawList& out, Vec2 screenPoint, float depth, float pixelsPerUnit, float screenHeight,
                       Rgba drawColor);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
