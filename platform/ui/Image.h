#pragma once
// A picture (a sprite from SpriteLibrary, or a plain colour when `sprite` is
// empty or unknown) filling its RectTransform, tinted by `color`.
//
// A Filled image shows only `fillAmount` (0..1) of itself:
//  Horizontal  from the left (fillOrigin 0) or the right (1);
//  Vertical    from the bottom (fillOrigin 0) or the top (1);
//  Radial360   a sweep starting at the top (fillOrigin 0), right (1),
//              bottom (2) or left (3), clockwise unless fillClockwise is off.
// Hit testing uses the whole rectangle whatever the fill.
#include <string>

#include "platform/serialize/Fields.h"
#include "platform/ui/Graphic.h"

namespace eng {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    ENG_COMPONENT(Image)
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    // Fits the sprite's aspect ratio inside the rectangle, centred.
    bool preserveAspect = false;

    static void DeclareFields(Fields<Image>& f) { DeclareImageFields(f); }

    // The image's fields, for Image and the types built on it.
    template <class T>
    static void DeclareImageFields(Fields<T>& f) {
        DeclareGraphicFields(f);
        f.Field("sprite", &Image::sprite)
            .Field("type", &Image::type)
            .Field("fillMethod", &Image::fillMethod)
            .Field("fillOrigin", &Image::fillOrigin)
            .Field("fillClockwise", &Image::fillClockwise)
            .Field("fillAmount", &Image::fillAmount)
            .Field("preserveAspect", &Image::preserveAspect);
    }

    void Draw(UiDrawList& out, const UiSpace& space, Rgba drawColor, Vec2 offset) override;
};

}  // namespace eng

ENG_ENUM_NAMES(eng::ImageType, "Simple", "Filled")
ENG_ENUM_NAMES(eng::FillMethod, "Horizontal", "Vertical", "Radial360")
