#pragma once
// Pointer events of the UI. A press goes to the topmost element that takes taps; from there
// each event goes to the nearest object up the hierarchy with a component that takes that
// kind of event, and to every such component on that object.
//
//   down   the press landed on the object or a child of it
//   up     the press ended (also when a drag took it over)
//   click  the press ended over the same object, without a drag
//   begin drag / drag / end drag   the finger moved more than a few pixels while down
#include <optional>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine::ui {

class RectTransform;

struct PointerEventData {
    Vec2 position;           // screen (720 × 1280, top-left origin, y down)
    Vec2 pressPosition;      // where the press began
    Vec2 delta;              // movement since the last event
    Ref<GameObject> hit;     // the element under the press
    Ref<GameObject> pressed; // the object that took the press
    bool dragging = false;
    // The position in an object's space (null when the object is not on a visible canvas).
    std::optional<Vec2> localPosition(const RectTransform& rt) const;
};

class PointerHandler {
  public:
    enum : unsigned { Down = 1, Up = 2, Click = 4, Drag = 8 };
    virtual ~PointerHandler() = default;
    // Which events this component takes (Drag covers begin, move and end).
    virtual unsigned pointerEvents() const = 0;
    virtual void onPointerDown(PointerEventData&) {}
    virtual void onPointerUp(PointerEventData&) {}
    virtual void onPointerClick(PointerEventData&) {}
    virtual void onBeginDrag(PointerEventData&) {}
    virtual void onDrag(PointerEventData&) {}
    virtual void onEndDrag(PointerEventData&) {}
};

} // namespace engine::ui
