/*
 * Turns the world's canvases and world labels into one list of screen quads, and decides which
 * button a press belongs to. Collect walks the active canvases and fills elements_ and tints_ in
 * drawing order; drawing reads elements_ forwards and hit testing reads it backwards, so what
 * shows on top is also what gets hit. Each query rebuilds these lists, because the raw pointers in
 * them hold only until objects change. Finger presses and the script's taps go through PointerDown
 * and PointerUp, while the script's clicks by name skip hit testing. OnRender builds the quads,
 * and SubmitTo hands the last built ones to a renderer.
 */
#include "platform/ui/UiSystem.h"

#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBitmap.h"
#include "platform/ui/WorldSprite.h"
#include "platform/ui/WorldText.h"

namespace eng {

namespace {

Rgba Multiply(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Adding an item twice keeps its first position. Entries whose object is gone are dropped on the
// way, so the list does not fill up with them.
template <class T>
void AddUnique(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    for (const Ref<T>& r : list)
        if (r.get() == item) return;
    list.emplace_back(item);
}

// Dead references go in the same pass, and an item that is not listed changes nothing else.
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.Address() == item; });
}

// Corners run around the quad: 0 to 1 and 2 to 3 must be level, 1 to 2 and 3 to 0 upright. The
// texture corners must pass too, since the direct path sends only corners 0 and 2 of each and
// would lose any other shape.
bool IsAxisAligned(const UiQuad& q) {
    const auto& p = q.position;
    const auto& t = q.uv;
    return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x && t[0].y == t[1].y &&
           t[1].x == t[2].x && t[2].y == t[3].y && t[3].x == t[0].x;
}

// The renderer takes axis-aligned quads only: a quad of any four points
// (radial fills) goes as one-pixel rows. Its texture coordinates follow x
// and y separately, which holds for every such quad the UI makes.
void SubmitAsRows(Renderer& r, const UiQuad& q, const Texture* texture) {
    const auto& p = q.position;
    float minY = p[0].y, maxY = p[0].y;
    for (const Vec2& v : p) {
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // u from x and v from y, fitted from corners that differ.
    float du = 0, u0 = q.uv[0].x, x0 = p[0].x, dv = 0, v0 = q.uv[0].y, y0 = p[0].y;
    // Each slope comes from a corner that differs from corner 0 on that axis. With x 10 and u 0 at
    // corner 0, and x 30 and u 0.5 at corner 1, du is 0.025 per pixel. An axis without any
    // difference keeps slope 0, which avoids a division by zero.
    for (size_t i = 1; i < 4; ++i) {
        if (du == 0 && p[i].x != x0) du = (q.uv[i].x - u0) / (p[i].x - x0);
        if (dv == 0 && p[i].y != y0) dv = (q.uv[i].y - v0) / (p[i].y - y0);
    }
    // Rows sit on whole pixels, and the first and last are cut to the quad: from 10.25 to 12.5
    // they are 10.25 to 11, 11 to 12 and 12 to 12.5.
    for (float y = std::floor(minY); y < maxY; y += 1.0f) {
        const float top = std::max(y, minY), bottom = std::min(y + 1.0f, maxY);
        const float yc = (top + bottom) * 0.5f;
        float left = INFINITY, right = -INFINITY;
        // The row spans from the leftmost to the rightmost point where its middle line crosses an
        // edge.
        for (size_t i = 0; i < 4; ++i) {
            const Vec2 a = p[i], b = p[(i + 1) % 4];
            if ((yc < std::min(a.y, b.y)) || (yc > std::max(a.y, b.y))) continue;
            // A level edge has no single crossing, and the division below would be by zero, so
            // both of its ends count.
            if (a.y == b.y) {
                left = std::min({left, a.x, b.x});
                right = std::max({right, a.x, b.x});
                continue;
            }
            const float x = a.x + (b.x - a.x) * (yc - a.y) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Also drops a row that no edge crossed, where left is still above right.
        if (!(right > left)) continue;
        Rect2D uv{u0 + (left - x0) * du, v0 + (top - y0) * dv, (right - left) * du, (bottom - top) * dv};
        r.DrawScreenQuad({left, top, right - left, bottom - top}, q.color, texture, uv);
    }
}

}  // namespace

UiSystem::UiSystem(World& world) : EngineSystem(SystemOrder::Ui), world_(world), alive_(std::make_shared<UiSystem*>(this)) {
    // The input script's clicks and taps. The systems may go in either
    // order when the world ends, so the subscriptions check that this one
    // is still there instead of being removed.
    InputScript& script = world.GetSystem<InputSystem>().script();
    // alive_ holds the lasting strong reference and the callbacks only weak ones, so lock gives
    // null once this system is gone.
    std::weak_ptr<UiSystem*> self = alive_;
    script.onClick.Add([self](const std::string& name) {
        if (auto s = self.lock()) (*s)->Click(name);
    });
    script.onTap.Add([self](Vec2 point) {
        if (auto s = self.lock()) (*s)->Tap(point);
    });
    // A press on a button over the stick's area is the button's.
    Joystick::SetPressBlocker([self](Vec2 point) {
        // The point arrives as fractions of the screen: 0.5, 0.25 on 1080 x 1920 becomes 540, 480.
        // The test is for a graphic that takes presses, so one without a button blocks the stick
        // too.
        auto s = self.lock();
        if (!s) return false;
        Vec2i size = (*s)->viewportSize();
        return (*s)->IsPointerOverUi({point.x * static_cast<float>(size.x), point.y * static_cast<float>(size.y)});
    });
}

// Only the press blocker is taken back; the script subscriptions stay and do nothing once alive_
// is gone.
UiSystem::~UiSystem() { Joystick::SetPressBlocker(nullptr); }

Vec2i UiSystem::viewportSize() const {
    // Both sides must be positive, so a size such as 800 x 0 also counts as not set.
    if (viewport_.x > 0 && viewport_.y > 0) return viewport_;
    if (const CameraSystem* cs = world_.FindSystem<CameraSystem>())
        if (const Camera* cam = cs->MainCamera(); cam && cam->pixelWidth() > 0 && cam->pixelHeight() > 0)
            return {cam->pixelWidth(), cam->pixelHeight()};
    return {1080, 1920};
}

void UiSystem::SetViewportSize(Vec2i pixels) { viewport_ = pixels; }

void UiSystem::AddCanvas(Canvas* canvas) { AddUnique(canvases_, canvas); }
void UiSystem::RemoveCanvas(Canvas* canvas) { RemoveItem(canvases_, canvas); }
void UiSystem::AddWorldText(WorldText* label) { AddUnique(worldTexts_, label); }
void UiSystem::RemoveWorldText(WorldText* label) { RemoveItem(worldTexts_, label); }
void UiSystem::AddWorldSprite(WorldSprite* sprite) { AddUnique(worldSprites_, sprite); }
void UiSystem::RemoveWorldSprite(WorldSprite* sprite) { RemoveItem(worldSprites_, sprite); }

// ---- layout and hit testing ------------------------------------------------

void UiSystem::Collect() {
    // Do not call this, or a query that calls it, while looping over elements_: the refill
    // invalidates references into it.
    elements_.clear();
    tints_.clear();
    sortedCanvases_.clear();
    for (const Ref<Canvas>& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && canvas->isActiveAndEnabled()) sortedCanvases_.push_back(canvas);
    // Stable: equal orders keep the order the canvases were enabled in.
    std::stable_sort(sortedCanvases_.begin(), sortedCanvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Every canvas starts afresh at full alpha with presses allowed, so a canvas group above a
    // nested canvas has no effect inside it.
    for (Canvas* canvas : sortedCanvases_) Visit(canvas->gameObject(), canvas->RootSpace(), 1.0f, true, true);
}

// Adds the object's graphics before its children's, so children draw over their parent. Alpha and
// blocks are passed by value: a group changes its own object and what lies below it, not its
// siblings. Groups of alpha 0.5 and 0.4, one inside the other, give 0.2.
void UiSystem::Visit(GameObject& object, const UiSpace& parent, float alpha, bool blocks, bool root) {
    if (object.IsDestroyed() || !object.activeSelf()) return;
    UiSpace space = parent;
    LayoutGroup* layout = nullptr;
    // This first pass settles space, alpha and blocking before any graphic is added, so a group
    // listed after a graphic on the same object still applies to it.
    for (const auto& c : object.components()) {
        Component* comp = c.get();
        if (comp->IsDestroyed()) continue;
        if (auto* rt = dynamic_cast<RectTransform*>(comp)) {
            // A canvas object already has its space from RootSpace. An object without a
            // RectTransform keeps its parent's space.
            if (!root) space = rt->SpaceIn(parent);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
            if (group->enabled()) {
                alpha *= group->alpha;
                // Once an outer group has turned blocking off, an inner one cannot turn it on
                // again.
                blocks = blocks && group->blocksRaycasts;
            }
        } else if (auto* lg = dynamic_cast<LayoutGroup*>(comp)) {
            // With several enabled layout groups on one object, the first one arranges.
            if (lg->enabled() && !layout) layout = lg;
        } else if (auto* button = dynamic_cast<Button*>(comp)) {
            // The tinted graphic may sit on another object, visited earlier or later, so tints are
            // listed apart and looked up after the whole walk.
            if (button->enabled())
                if (const Graphic* g = button->StateGraphic()) tints_.push_back({g, button->CurrentTint()});
        }
    }
    // Must come before the children are visited, since their spaces are worked out from what the
    // layout sets.
    if (layout) layout->Arrange(space);
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        // World labels have their own drawing pass; adding them here would draw them twice and let
        // them take presses.
        if (!g || g->IsDestroyed() || !g->enabled() || dynamic_cast<WorldText*>(g) || dynamic_cast<WorldSprite*>(g)) continue;
        elements_.push_back({g, space, alpha, blocks});
    }
    for (GameObject* child : object.transform().children()) {
        // An enabled nested canvas is visited from Collect at its own sorting order. One that is
        // disabled is walked as a plain object.
        if (const Canvas* nested = child->GetComponent<Canvas>(); nested && nested->enabled()) continue;
        Visit(*child, space, alpha, blocks, false);
    }
}

void UiSystem::UpdateLayout() { Collect(); }

Graphic* UiSystem::Raycast(Vec2 p) {
    Collect();
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // Only the combined group alpha counts here, not the graphic's own colour, so a fully
        // clear image can still serve as a hit area.
        if (!it->graphic->raycastTarget || !it->blocks || !(it->alpha > 0)) continue;
        if (it->space.ScreenRect().Contains(p.x, p.y)) return it->graphic;
    }
    return nullptr;
}

Button* UiSystem::ButtonAt(Vec2 p) {
    Graphic* g = Raycast(p);
    if (!g) return nullptr;
    // The nearest enabled button wins even when it is not interactable: it then swallows the press
    // instead of passing it to a button further up.
    for (Transform* t = &g->transform(); t; t = t->parent())
        for (Button* b : t->gameObject().GetComponents<Button>())
            if (b->enabled()) return b;
    return nullptr;
}

std::optional<Rect2D> UiSystem::ScreenRectOf(const GameObject& object) {
    Collect();
    for (const Element& e : elements_)
        if (&e.graphic->gameObject() == &object) return e.space.ScreenRect();
    return std::nullopt;
}

std::vector<UiSystem::WidgetExtent> UiSystem::VisibleWidgets() {
    Collect();
    std::vector<WidgetExtent> out;
    std::vector<const GameObject*> owners;
    for (const Element& e : elements_) {
        // As BuildDrawList decides what gets drawn: a faded-out panel or a
        // clear hit area shows nothing, so it covers nothing either.
        if (!(Multiply(e.graphic->color, TintOf(e.graphic)).a * e.alpha > 0)) continue;
        // Climbs until the parent carries a canvas: an icon in a row in a panel on a canvas counts
        // towards the panel. With no canvas above, the climb ends at the topmost object.
        const Transform* t = &e.graphic->transform();
        while (t->parent() && !t->parent()->gameObject().GetComponent<Canvas>()) t = t->parent();
        const GameObject& owner = t->gameObject();
        const Rect2D r = e.space.ScreenRect();
        // owners and out grow together, so an index in one fits the other. Matching goes by
        // object, so two widgets of one name stay separate.
        const auto at = std::find(owners.begin(), owners.end(), &owner);
        if (at == owners.end()) {
            owners.push_back(&owner);
            out.push_back({owner.sceneId.empty() ? owner.name : owner.sceneId, r});
            continue;
        }
        Rect2D& u = out[static_cast<size_t>(at - owners.begin())].rect;
        // Joining x 10, y 10, 20 x 20 with x 40, y 5, 10 x 10 gives x 10, y 5, 40 x 25.
        const float x0 = std::min(u.x, r.x), y0 = std::min(u.y, r.y);
        u = {x0, y0, std::max(u.xMax(), r.xMax()) - x0, std::max(u.yMax(), r.yMax()) - y0};
    }
    return out;
}

// ---- pointer ----------------------------------------------------------------

void UiSystem::ReleasePress() {
    // The button's flag and pressed_ change together. The button may have been destroyed during
    // the press, in which case only the reference is cleared.
    if (Button* b = pressed_.get()) b->pressed_ = false;
    pressed_.Reset();
}

void UiSystem::PointerDown(Vec2 p) {
    // A press that never got its release must not leave its button marked as pressed.
    ReleasePress();
    Button* b = ButtonAt(p);
    if (b && b->IsInteractable()) {
        pressed_ = b;
        b->pressed_ = true;
    }
}

bool UiSystem::PointerUp(Vec2 p) {
    // Read before ReleasePress clears it. The release comes before Click, so the handler sees its
    // button no longer pressed.
    Button* down = pressed_.get();
    ReleasePress();
    if (!down) return false;
    // Hit-tests against a fresh layout, so a button that has moved away from under the pointer is
    // not clicked.
    if (ButtonAt(p) != down) return false;
    return down->Click();
}

bool UiSystem::Click(const std::string& objectName) {
    bool named = false;
    // Copy: a click handler may create or destroy objects.
    std::vector<Ref<GameObject>> candidates;
    for (const auto& o : world_.objects())
        if (!o->IsDestroyed() && o->name == objectName && o->activeInHierarchy()) candidates.emplace_back(o.get());
    for (const Ref<GameObject>& ref : candidates) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        named = true;
        // The first interactable button ends the search, whatever its Click returns.
        for (Button* b : o->GetComponentsInChildren<Button>())
            if (b->IsInteractable()) return b->Click();
    }
    Log::Warning(named ? "UI: click " + objectName + ": no interactable button on it or its children"
                       : "UI: click " + objectName + ": no active object of that name");
    return false;
}

bool UiSystem::Tap(Vec2 n) {
    const Vec2i v = viewportSize();
    const Vec2 p{n.x * static_cast<float>(v.x), n.y * static_cast<float>(v.y)};
    // This takes over a finger's press in progress: that finger's later release finds nothing
    // pressed and clicks nothing.
    PointerDown(p);
    return PointerUp(p);
}

// ---- drawing ------------------------------------------------------------------

Rgba UiSystem::TintOf(const Graphic* g) const {
    // If two buttons tint the same graphic, the first one visited wins. White leaves the colour as
    // it is.
    for (const Tint& t : tints_)
        if (t.graphic == g) return t.tint;
    return Rgba::white();
}

std::optional<Vec3> UiSystem::Project(Vec3 p) const {
    // A projection set from outside must already give viewport pixels from the top left; its
    // result is not scaled or flipped.
    if (projection_) return projection_(p);
    const CameraSystem* cs = world_.FindSystem<CameraSystem>();
    const Camera* cam = cs ? cs->MainCamera() : nullptr;
    if (!cam || cam->pixelWidth() <= 0 || cam->pixelHeight() <= 0) return std::nullopt;
    // The camera counts from the bottom left of its own viewport.
    const Vec3 s = cam->WorldToScreenPoint(p);
    const Vec2i v = viewportSize();
    // The camera's size may differ from the viewport's. With a 540 x 960 camera and a 1080 x 1920
    // viewport, camera point 100, 200 becomes 200, 1520. Depth is passed on unchanged.
    const float sx = static_cast<float>(v.x) / static_cast<float>(cam->pixelWidth());
    const float sy = static_cast<float>(v.y) / static_cast<float>(cam->pixelHeight());
    return Vec3{s.x * sx, static_cast<float>(v.y) - s.y * sy, s.z};
}

void UiSystem::DrawWorldLabels() {
    labels_.clear();
    const Vec2i view = viewportSize();
    auto onScreen = [&](Vec3 p) {
        std::optional<Vec3> s = Project(p);
        return s && s->z > 0 && s->x >= 0 && s->x <= static_cast<float>(view.x) && s->y >= 0 &&
               s->y <= static_cast<float>(view.y);
    };
    // Dead references must go first, as the loop uses each pointer without a null check.
    std::erase_if(worldTexts_, [](const Ref<WorldText>& r) { return !r; });
    for (const Ref<WorldText>& r : worldTexts_) {
        WorldText* label = r.get();
        if (!label->isActiveAndEnabled() || label->text.empty()) continue;
        // Tests the parent's position, not its outline. A label without a parent skips this check.
        if (label->onlyWithParentInView)
            if (const Transform* named = label->transform().parent(); named && !onScreen(named->position())) continue;
        std::optional<Vec3> s = Project(label->anchorPoint());
        if (!s || !(s->z > 0)) continue;
        labels_.push_back({label, nullptr, *s});
    }
    std::erase_if(worldSprites_, [](const Ref<WorldSprite>& r) { return !r; });
    for (const Ref<WorldSprite>& r : worldSprites_) {
        WorldSprite* sprite = r.get();
        if (!sprite->isActiveAndEnabled()) continue;
        std::optional<Vec3> s = Project(sprite->anchorPoint());
        if (!s || !(s->z > 0)) continue;
        labels_.push_back({nullptr, sprite, *s});
    }
    // Farther labels first, so nearer ones cover them.
    std::stable_sort(labels_.begin(), labels_.end(),
                     [](const PlacedLabel& a, const PlacedLabel& b) { return a.screen.z > b.screen.z; });
    const Vec2i v = viewportSize();
    // The 0 matches by width, so with a reference width of 1080 a screen 540 pixels wide gives
    // half a pixel per unit.
    const float ppu = Canvas::ScaleFor({static_cast<float>(v.x), static_cast<float>(v.y)}, worldLabelReference, 0);
    // At equal depth the order of collection stands, so sprites cover texts.
    for (const PlacedLabel& pl : labels_) {
        if (pl.label)
            pl.label->DrawProjected(drawList_, {pl.screen.x, pl.screen.y}, pl.screen.z, ppu, pl.label->color);
        else
            pl.sprite->DrawProjected(drawList_, {pl.screen.x, pl.screen.y}, pl.screen.z, ppu,
                                     static_cast<float>(v.y), pl.sprite->color);
    }
}

const UiDrawList& UiSystem::BuildDrawList() {
    drawList_.Clear();
    DrawWorldLabels();
    Collect();
    for (const Element& e : elements_) {
        Graphic& g = *e.graphic;
        Rgba c = Multiply(g.color, TintOf(&g));
        // A colour alpha of 0.8, a tint of 0.5 and a group alpha of 0.5 give 0.2.
        c.a *= e.alpha;
        for (const auto& comp : g.gameObject().components()) {
            auto* outline = dynamic_cast<Outline*>(comp.get());
            if (!outline || outline->IsDestroyed() || !outline->enabled()) continue;
            Rgba oc = outline->effectColor;
            // c.a already includes the group's alpha. Without useGraphicAlpha only the group fades
            // the outline, so it can show around a clear graphic.
            oc.a *= outline->useGraphicAlpha ? c.a : e.alpha;
            if (!(oc.a > 0)) continue;
            const float dx = outline->effectDistance.x * std::fabs(e.space.scale.x);
            const float dy = outline->effectDistance.y * std::fabs(e.space.scale.y);
            // The outline is four copies of the graphic, shifted diagonally, drawn first so that
            // the graphic itself covers their middle.
            for (Vec2 off : {Vec2{dx, dy}, Vec2{-dx, dy}, Vec2{dx, -dy}, Vec2{-dx, -dy}}) g.Draw(drawList_, e.space, oc, off);
        }
        if (c.a > 0) g.Draw(drawList_, e.space, c, {});
    }
    return drawList_;
}

void UiSystem::SubmitTo(Renderer& r) const {
    for (const UiQuad& q : drawList_.quads()) {
        const Texture* texture = nullptr;
        if (q.bitmap) {
            texture = q.bitmap->GpuTexture();
            // A null texture means a plain coloured quad, so a bitmap without its texture is
            // skipped rather than drawn as a solid block.
            if (!texture) continue;
        }
        if (IsAxisAligned(q)) {
            const Vec2 a = q.position[0], b = q.position[2];
            const Vec2 ua = q.uv[0], ub = q.uv[2];
            r.DrawScreenQuad({a.x, a.y, b.x - a.x, b.y - a.y}, q.color, texture, {ua.x, ua.y, ub.x - ua.x, ub.y - ua.y});
        } else {
            SubmitAsRows(r, q, texture);
        }
    }
}

void UiSystem::OnFrameBegin(float) {
    // Fingers and the mouse; the script's taps come through onTap instead,
    // so they are not counted twice.
    const Vec2i v = viewportSize();
    for (const PointerEvent& e : Input::pointerEvents()) {
        if (e.pointerId == Input::ScriptPointerId) continue;
        const Vec2 p{e.position.x * static_cast<float>(v.x), e.position.y * static_cast<float>(v.y)};
        // A press that misses every button still claims the pointer, so other fingers are ignored
        // until this one lifts.
        if (e.kind == PointerEvent::Kind::Down && !pointerId_) {
            pointerId_ = e.pointerId;
            PointerDown(p);
        } else if (e.kind == PointerEvent::Kind::Up && pointerId_ == e.pointerId) {
            pointerId_.reset();
            PointerUp(p);
        }
    }
}

void UiSystem::OnRender() {
    // Before this frame's text is laid out, while no glyph quad is held: the
    // last frame's were drawn, and text lays itself out again after a drop.
    Font::TrimAtlases();
    // The quads stay in drawList_ until the next build, so SubmitTo can send them without another
    // layout.
    BuildDrawList();
}

}  // namespace eng
