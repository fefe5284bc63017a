#pragma once
// A slider: a value between a minimum and a maximum shown by a fill (a rectangle whose
// right anchor follows the value, or a Filled image whose fill amount does). Progress bars
// are sliders that do not take the finger; an interactable slider follows a press or drag
// along its own rectangle.
#include "engine/core/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class Image;
class RectTransform;

class Slider : public Behaviour, public PointerHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = false;
    Ref<RectTransform> fillRect; // anchored from the left; its right anchor is the value
    Ref<Image> fillImage;        // or an image whose fill amount is the value

    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); listeners hear of a change.
    void setValue(float v);
    // Without telling the listeners.
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    unsigned pointerEvents() const override { return interactable ? (Down | Drag) : 0u; }
    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void start() override { refresh(); }
    void lateUpdate() override { refresh(); }

  private:
    float clampValue(float v) const;
    void follow(const PointerEventData& e);
    void refresh();
    float value_ = 0;
};

} // namespace engine::ui
