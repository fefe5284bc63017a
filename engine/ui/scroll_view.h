#pragma once
// A scroll view: its object's rectangle is the viewport (what it draws is clipped to it) and
// `content` is the child that moves. While a drag is in progress the content follows the
// finger along the enabled axes; the drag's beginning and end are reported with the
// content's anchored position. With inertia the content glides on after the release.
#include "engine/core/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/pointer.h"

namespace engine::ui {

class RectTransform;

class ScrollView : public Behaviour, public PointerHandler {
  public:
    enum class Movement { Unrestricted, Clamped };

    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    Movement movement = Movement::Unrestricted;
    bool inertia = false;
    float decelerationRate = 0.135f; // share of the speed left after one second
    bool clipContent = true;

    Event<Vec2> onDragBegin; // the content's anchored position
    Event<Vec2> onDragEnd;
    Event<Vec2> onValueChanged;

    bool dragging() const { return dragging_; }
    Vec2 velocity() const { return velocity_; }
    Vec2 contentPosition() const;
    void setContentPosition(Vec2 p);
    void stopMovement() { velocity_ = {}; }

    unsigned pointerEvents() const override { return Down | Drag; }
    void onPointerDown(PointerEventData&) override { stopMovement(); }
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void update() override;
    void onDisable() override;

  private:
    Vec2 clamp(Vec2 p) const;
    void moveTo(Vec2 p);
    bool dragging_ = false;
    Vec2 pointerStart_{}, contentStart_{};
    Vec2 velocity_{};
    Vec2 lastPos_{};
    double lastTime_ = 0;
};

} // namespace engine::ui
