/*
 * Moves the content under the finger, keeps it within the view when clamped, and lets it glide
 * after release. A drag records its start in onBeginDrag, onDrag places the content relative to
 * that start, and update() measures the speed meanwhile and spends it once the drag is over. These
 * moves and setContentPosition() pass through clamp() and then moveTo(), which reports them.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

Vec2 ScrollView::contentPosition() const {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition() : Vec2{};
}

void ScrollView::setContentPosition(Vec2 p) {
    if (content) moveTo(clamp(p));
}

void ScrollView::moveTo(Vec2 p) {
    RectTransform* c = content.get();
    // An unchanged position raises no event, so content pinned at an edge stays silent.
    if (!c || p == c->anchoredPosition()) return;
    c->setAnchoredPosition(p);
    onValueChanged.invoke(p);
}

Vec2 ScrollView::clamp(Vec2 p) const {
    RectTransform* c = content.get();
    if (!c || movement != Movement::Clamped) return p;
    // The content's rectangle in the view's space, as it would be at p.
    Affine viewFromContent =
        space::canvasFromLocal(gameObject()).inverse() * space::canvasFromLocal(c->gameObject());
    Rect cr = c->rect();
    // All four corners are needed, since the content may be turned or scaled against the view.
    Vec2 corners[4] = {{cr.x, cr.y}, {cr.x + cr.w, cr.y}, {cr.x, cr.y + cr.h}, {cr.x + cr.w, cr.y + cr.h}};
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 k : corners) {
        Vec2 q = viewFromContent.apply(k);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Counts an anchored move one for one in view space, which holds while the content's parent is
    // neither turned nor scaled against the view.
    Vec2 shift = p - c->anchoredPosition();
    lo += shift;
    hi += shift;
    Rect vr = rectOf(gameObject());
    // A content smaller than the view stays at its start (left, or top).
    auto fixX = [](float lo, float hi, float vlo, float vhi) {
        // With the view at -360 to 360, content from -300 to 700 shifts by -60, and content from
        // -700 to 300 by 60.
        if (hi - lo <= vhi - vlo || lo > vlo) return vlo - lo;
        return hi < vhi ? vhi - hi : 0.f;
    };
    auto fixY = [](float lo, float hi, float vlo, float vhi) {
        // Y points up here, so the start is the upper edge and hi is tested first.
        if (hi - lo <= vhi - vlo || hi < vhi) return vhi - hi;
        return lo > vlo ? vlo - lo : 0.f;
    };
    if (horizontal) p.x += fixX(lo.x, hi.x, vr.x, vr.x + vr.w);
    if (vertical) p.y += fixY(lo.y, hi.y, vr.y, vr.y + vr.h);
    return p;
}

void ScrollView::onBeginDrag(PointerEventData& e) {
    auto* rt = gameObject().getComponent<RectTransform>();
    // From where the finger went down, so the content stays under it.
    auto local = rt ? rt->screenToLocal(e.pressPosition) : std::nullopt;
    if (!content || !local) return;
    dragging_ = true;
    pointerStart_ = *local;
    contentStart_ = contentPosition();
    velocity_ = {};
    lastPos_ = contentStart_;
    lastTime_ = Time::time;
    onDragBegin.invoke(contentStart_);
}

void ScrollView::onDrag(PointerEventData& e) {
    if (!dragging_) return;
    auto* rt = gameObject().getComponent<RectTransform>();
    auto local = rt ? e.localPosition(*rt) : std::nullopt;
    if (!local) return;
    // Measured from the start and not summed per event, so a finger that overshot a limit must
    // come back before the content moves again.
    Vec2 d = *local - pointerStart_;
    Vec2 p = contentStart_;
    if (horizontal) p.x += d.x;
    if (vertical) p.y += d.y;
    moveTo(clamp(p));
}

void ScrollView::onEndDrag(PointerEventData&) {
    if (!dragging_) return;
    dragging_ = false;
    if (!inertia) velocity_ = {};
    onDragEnd.invoke(contentPosition());
}

void ScrollView::update() {
    const float dt = Time::deltaTime;
    if (dt <= 0 || !content) return;
    if (dragging_) {
        // The speed the finger gave the content lately, for the glide after release.
        Vec2 now = contentPosition();
        Vec2 v = (now - lastPos_) / dt;
        // At 60 frames a second each new sample weighs about a sixth; from a tenth of a second per
        // frame it replaces the old speed. A finger held still lets the speed fade.
        velocity_ = Vec2::lerp(velocity_, v, std::min(1.f, dt * 10));
        lastPos_ = now;
        return;
    }
    if (!inertia || velocity_.sqrLength() < 1) {
        velocity_ = {};
        return;
    }
    // The power makes the slowdown independent of frame rate: two half-second steps multiply to
    // the same share as one full second.
    velocity_ *= std::pow(decelerationRate, dt);
    Vec2 p = contentPosition() + velocity_ * dt;
    Vec2 c = clamp(p);
    // An axis stopped by the limit loses its speed, while the other glides on.
    if (c.x != p.x) velocity_.x = 0;
    if (c.y != p.y) velocity_.y = 0;
    moveTo(c);
}

void ScrollView::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

} // namespace engine::ui
