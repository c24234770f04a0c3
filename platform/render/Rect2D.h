#pragma once
// A rectangle of floats: screen rectangles in pixels (origin top left, y
// down) and texture rectangles in UV units (origin at the image's top left).
namespace eng {

struct Rect2D {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect2D() = default;
    constexpr Rect2D(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static constexpr Rect2D Unit() { return {0, 0, 1, 1}; }

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool Contains(float px, float py) const { return px >= x && px < xMax() && py >= y && py < yMax(); }
    constexpr bool operator==(const Rect2D&) const = default;
};

}  // namespace eng
