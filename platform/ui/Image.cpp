#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/SpriteLibrary.h"

namespace eng {

namespace {

// A point of the unit square [-1, 1]^2 (y down) mapped onto a rectangle.
Vec2 MapSquare(Vec2 n, const Rect2D& r) { return {r.x + (n.x + 1) * 0.5f * r.width, r.y + (n.y + 1) * 0.5f * r.height}; }

// Radial fill as up to four quads, one per quarter turn, each spanning the
// centre, the edge midpoint where the quarter starts, the corner and the
// point where the sweep ends (a partial quarter folds to a triangle).
void AddRadial(UiDrawList& out, const Rect2D& r, const Rect2D& uv, Rgba color, const UiBitmap* bitmap, float amount,
               int origin, bool clockwise) {
    const float sweep = std::clamp(amount, 0.0f, 1.0f) * 360.0f;
    for (int k = 0; k < 4; ++k) {
        float s = std::clamp(sweep - 90.0f * static_cast<float>(k), 0.0f, 90.0f);
        if (s <= 0) break;
        // Quarter 0 seen from the top, turning clockwise toward the right.
        Vec2 pts[4];
        pts[0] = {0, 0};
        pts[1] = {0, -1};
        float a = s * 3.14159265f / 180.0f;
        if (s <= 45.0f) {
            pts[2] = pts[3] = {std::tan(a), -1};
        } else {
            pts[2] = {1, -1};
            pts[3] = {1, s >= 90.0f ? 0.0f : -1.0f / std::tan(a)};
        }
        UiQuad q;
        q.color = color;
        q.bitmap = bitmap;
        const int turns = (origin + (clockwise ? k : -k)) & 3;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = pts[i];
            if (!clockwise) p.x = -p.x;
            for (int t = 0; t < turns; ++t) p = {-p.y, p.x};  // a quarter turn clockwise on screen
            q.position[static_cast<size_t>(i)] = MapSquare(p, r);
            q.uv[static_cast<size_t>(i)] = MapSquare(p, uv);
        }
        out.Add(q);
    }
}

}  // namespace

void Image::Draw(UiDrawList& out, const UiSpace& space, Rgba drawColor, Vec2 offset) {
    Rect2D r = space.ScreenRect();
    r.x += offset.x;
    r.y += offset.y;
    const Sprite* s = SpriteLibrary::Find(sprite);
    const UiBitmap* bitmap = s ? s->bitmap.get() : nullptr;
    Rect2D uv = s ? s->uv : Rect2D::Unit();

    if (preserveAspect && s && s->size.x > 0 && s->size.y > 0 && r.width > 0 && r.height > 0) {
        float aspect = s->size.x / s->size.y;
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }

    if (type == ImageType::Simple) {
        out.AddRect(r, uv, drawColor, bitmap);
        return;
    }
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const bool fromRight = fillOrigin == 1;
            Rect2D part = r, partUv = uv;
            part.width = r.width * f;
            partUv.width = uv.width * f;
            if (fromRight) {
                part.x = r.xMax() - part.width;
                partUv.x = uv.xMax() - partUv.width;
            }
            out.AddRect(part, partUv, drawColor, bitmap);
            break;
        }
        case FillMethod::Vertical: {
            const bool fromTop = fillOrigin == 1;
            Rect2D part = r, partUv = uv;
            part.height = r.height * f;
            partUv.height = uv.height * f;
            if (!fromTop) {
                part.y = r.yMax() - part.height;
                partUv.y = uv.yMax() - partUv.height;
            }
            out.AddRect(part, partUv, drawColor, bitmap);
            break;
        }
        case FillMethod::Radial360:
            AddRadial(out, r, uv, drawColor, bitmap, f, fillOrigin, fillClockwise);
            break;
    }
}

}  // namespace eng
