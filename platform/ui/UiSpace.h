#pragma once
// Where the units of one UI rectangle land on the screen.
//
// Layout works like a page seen from the front with y up: a point p given
// relative to a rectangle's pivot, in the rectangle's own units, is at
// origin + scale * p in screen pixels counted from the bottom-left corner
// (the convention of Camera::WorldToScreenPoint). `local` is the rectangle
// itself in its units (x, y its bottom-left corner, usually -pivot * size).
// The canvas is the root: origin (0, 0), scale = the canvas scale factor,
// local = the whole screen in canvas units.
//
// ScreenRect() turns the result into a Rect2D with the renderer's
// convention (origin top left, y down), which is what drawing and hit
// testing use.
#include <cmath>

#include "platform/math/Vec2.h"
#include "platform/render/Rect2D.h"

namespace eng {

struct UiSpace {
    Vec2 origin{};
    Vec2 scale{1, 1};
    Rect2D local{};
    // Height of the screen in pixels, to turn y-up pixels into top-left ones.
    float screenHeight = 0;

    Vec2 ToScreen(Vec2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
    Vec2 FromScreen(Vec2 s) const {
        return {scale.x != 0 ? (s.x - origin.x) / scale.x : 0.0f, scale.y != 0 ? (s.y - origin.y) / scale.y : 0.0f};
    }
    // The rectangle in screen pixels, origin top left, y down (a mirrored
    // scale still gives a positive width and height).
    Rect2D ScreenRect() const {
        Vec2 a = ToScreen({local.x, local.y});
        Vec2 b = ToScreen({local.xMax(), local.yMax()});
        float x0 = std::fmin(a.x, b.x), y0 = std::fmin(a.y, b.y);
        float w = std::fabs(b.x - a.x), h = std::fabs(b.y - a.y);
        return {x0, screenHeight - (y0 + h), w, h};
    }
};

}  // namespace eng
