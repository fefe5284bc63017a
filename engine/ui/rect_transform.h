#pragma once
// The rectangle of a UI object, laid out in its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle) and the size delta give the size; the pivot
// is the point of the rectangle that sits at the object's position. The object's Transform
// local position stays the one truth for where it is, so tweens and game code can move UI
// objects like any other: the anchored position (the pivot's offset from the anchor point)
// is read from and written to the local position, against the parent's current rectangle.
#include <optional>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
  public:
    RectTransform() = default;
    explicit RectTransform(Vec2 size) : sizeDelta_(size) {}

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // Keeps the object where it is; the rectangle moves around it.
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p) { pivot_ = p; }
    void setSizeDelta(Vec2 d) { sizeDelta_ = d; }

    // The rectangle's size: the anchors' share of the parent plus the size delta.
    Vec2 size() const;
    // Sets the size delta so that the rectangle has this size in its current parent.
    void setSize(Vec2 size);
    // The rectangle in the object's own space (the pivot at the origin).
    Rect rect() const;

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // Stretching: distances of the lower-left and upper-right corners from their anchors.
    void setOffsets(Vec2 offsetMin, Vec2 offsetMax);

    // The parent's rectangle in the parent's space (the canvas's for the top objects).
    Rect parentRect() const;

    // A screen point (720 × 1280, top-left origin, y down) in this object's space.
    std::optional<Vec2> screenToLocal(Vec2 screen) const;
    Vec2 localToScreen(Vec2 local) const;
    // Centre of the rectangle on the screen.
    Vec2 screenCenter() const;
    bool containsScreenPoint(Vec2 screen) const;

  private:
    Vec2 anchorReference(const Rect& parent) const;
    Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
};

// The rectangle of any object of a canvas: its RectTransform's, a canvas's own, or an empty
// one at the object's origin for plain objects.
Rect rectOf(const GameObject& obj);

// Makes a UI object with a rectangle of the given size at an anchored position.
GameObject* createUiObject(Scene& scene, std::string name, GameObject* parent, Vec2 position = {},
                           Vec2 size = {100, 100});

} // namespace engine::ui
