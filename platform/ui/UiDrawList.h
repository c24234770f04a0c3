#pragma once
// The UI of one frame as quads in drawing order (later quads on top): world
// labels first, then every canvas by sorting order, each in hierarchy order
// with an object's outline before its graphic and a parent before its
// children. Built by UiSystem and handed to the renderer in one place.
#include <vector>

#include "platform/render/Rect2D.h"
#include "platform/ui/UiQuad.h"

namespace eng {

class UiDrawList {
public:
    void Clear() { quads_.clear(); }
    void Add(const UiQuad& q) { quads_.push_back(q); }
    // An axis-aligned rectangle showing `uv` of the bitmap.
    void AddRect(const Rect2D& r, const Rect2D& uv, Rgba color, const UiBitmap* bitmap) {
        UiQuad q;
        q.position = {Vec2{r.x, r.y}, Vec2{r.xMax(), r.y}, Vec2{r.xMax(), r.yMax()}, Vec2{r.x, r.yMax()}};
        q.uv = {Vec2{uv.x, uv.y}, Vec2{uv.xMax(), uv.y}, Vec2{uv.xMax(), uv.yMax()}, Vec2{uv.x, uv.yMax()}};
        q.color = color;
        q.bitmap = bitmap;
        quads_.push_back(q);
    }

    const std::vector<UiQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }
    bool empty() const { return quads_.empty(); }

private:
    std::vector<UiQuad> quads_;
};

}  // namespace eng
