/*
 * Works out a UI object's rectangle from its parent's and maps points between that rectangle and
 * the screen. No result is cached: a query goes through size() and parentRect() to the parent's
 * current rectangle, so a resized parent shows at once in its children. The recursion ends at a
 * root canvas, at an object without a RectTransform or at the top of the hierarchy.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
bool isRootCanvas(const GameObject& o) {
    if (!o.getComponent<Canvas>()) return false;
    Transform* p = o.transform().parent();
    return !p || !Canvas::rootOf(p->gameObject());
}
} // namespace

Rect rectOf(const GameObject& obj) {
    // Tested before the RectTransform, so a root canvas keeps its own rectangle even when its
    // object has both.
    if (isRootCanvas(obj)) return obj.getComponent<Canvas>()->rect();
    if (auto* rt = obj.getComponent<RectTransform>()) return rt->rect();
    return {};
}

Rect RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? rectOf(p->gameObject()) : Rect{};
}

Vec2 RectTransform::size() const {
    if (isRootCanvas(gameObject())) {
        Rect r = gameObject().getComponent<Canvas>()->rect();
        return {r.w, r.h};
    }
    Rect pr = parentRect();
    // In a parent 720 wide, anchors 0 and 1 with a delta of -40 give 680; equal anchors leave the
    // delta alone as the size.
    return {pr.w * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            pr.h * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

void RectTransform::setSize(Vec2 s) {
    Rect pr = parentRect();
    sizeDelta_ = {s.x - pr.w * (anchorMax_.x - anchorMin_.x), s.y - pr.h * (anchorMax_.y - anchorMin_.y)};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference(const Rect& pr) const {
    Vec2 amin{pr.x + pr.w * anchorMin_.x, pr.y + pr.h * anchorMin_.y};
    Vec2 amax{pr.x + pr.w * anchorMax_.x, pr.y + pr.h * anchorMax_.y};
    // The point between the two anchors at the pivot's fraction: anchors at -180 and 180 with
    // pivot 0.5 give 0, with pivot 0 they give -180.
    return {amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
}

Vec2 RectTransform::anchoredPosition() const {
    return transform().localPosition().xy() - anchorReference(parentRect());
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 lp = transform().localPosition();
    Vec2 at = anchorReference(parentRect()) + p;
    transform().setLocalPosition({at.x, at.y, lp.z});
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    Rect pr = parentRect();
    // Read before the anchors change, because size() depends on them.
    Vec2 before = size();
    anchorMin_ = min;
    anchorMax_ = max;
    // The same size as before, at the same place.
    sizeDelta_ = {before.x - pr.w * (max.x - min.x), before.y - pr.h * (max.y - min.y)};
}

void RectTransform::setOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    Rect pr = parentRect();
    Vec2 amin{pr.x + pr.w * anchorMin_.x, pr.y + pr.h * anchorMin_.y};
    Vec2 amax{pr.x + pr.w * anchorMax_.x, pr.y + pr.h * anchorMax_.y};
    Vec2 lo = amin + offsetMin, hi = amax + offsetMax;
    // The anchors' span cancels out of hi - lo, so offsets of 10 and -10 give a delta of -20.
    sizeDelta_ = offsetMax - offsetMin;
    Vec2 s = hi - lo;
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({lo.x + s.x * pivot_.x, lo.y + s.y * pivot_.y, lp.z});
}

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screen) const {
    Affine m;
    if (!space::screenFromLocal(gameObject(), m)) return std::nullopt;
    // An object scaled to nothing has no inverse, so no local point exists.
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return std::nullopt;
    return m.inverse().apply(screen);
}

Vec2 RectTransform::localToScreen(Vec2 local) const {
    Affine m;
    // Without a screen transform the point comes back unchanged, whereas screenToLocal() returns
    // null.
    if (!space::screenFromLocal(gameObject(), m)) return local;
    return m.apply(local);
}

Vec2 RectTransform::screenCenter() const {
    Rect r = rect();
    return localToScreen({r.x + r.w / 2, r.y + r.h / 2});
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    auto p = screenToLocal(screen);
    return p && rect().contains(*p);
}

GameObject* createUiObject(Scene& scene, std::string name, GameObject* parent, Vec2 position, Vec2 size) {
    GameObject* o = scene.create(std::move(name), parent);
    auto* rt = o->addComponent<RectTransform>(size);
    rt->setAnchoredPosition(position);
    return o;
}

} // namespace engine::ui
