#pragma once
// A named picture for UI images: a bitmap and the part of it to show.
#include <memory>
#include <string>

#include "platform/math/Vec2.h"
#include "platform/render/Rect2D.h"
#include "platform/ui/UiBitmap.h"

namespace eng {

struct Sprite {
    std::string name;
    std::shared_ptr<const UiBitmap> bitmap;
    // Part of the bitmap, in UV units from its top-left corner.
    Rect2D uv = Rect2D::Unit();
    // Size in pixels of that part (for images that keep their aspect).
    Vec2 size{};
};

}  // namespace eng
