/*
 * Keeps a value within its limits, shows it through a fill and sets it from the finger's place
 * along the slider. Changes pass through clampValue() and then refresh(), which also runs each
 * frame.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    bool changed = v != value_;
    value_ = v;
    // The fill is updated first, so listeners find it matching the new value.
    refresh();
    if (changed) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    refresh();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A reversed range works too: from 10 to 0, the value 7.5 gives 0.25.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::refresh() {
    // The limits are public fields and may have moved since the value was set; no event is sent
    // for this.
    value_ = clampValue(value_);
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vec3 lp = fill->transform().localPosition();
        if (fill->anchorMax().x != t || fill->anchorMin().x != 0) {
            fill->setAnchors({0, fill->anchorMin().y}, {t, fill->anchorMax().y});
            // Must follow setAnchors(), which changes the delta to preserve the old width.
            fill->setSizeDelta({0, fill->sizeDelta().y});
            fill->setPivot({0, fill->pivot().y});
            Rect pr = fill->parentRect();
            fill->transform().setLocalPosition({pr.x, lp.y, lp.z});
        }
    }
    if (Image* img = fillImage.get()) img->fillAmount = t;
}

void Slider::follow(const PointerEventData& e) {
    auto* rt = gameObject().getComponent<RectTransform>();
    if (!rt || !interactable) return;
    auto p = e.localPosition(*rt);
    if (!p) return;
    Rect r = rt->rect();
    if (r.w <= 0) return;
    // On a rectangle from -100 to 100, a finger at 50 gives 0.75.
    setNormalizedValue(std::clamp((p->x - r.x) / r.w, 0.f, 1.f));
}

void Slider::onPointerDown(PointerEventData& e) {
    follow(e);
}
void Slider::onDrag(PointerEventData& e) {
    follow(e);
}

} // namespace engine::ui
