#pragma once
// Canvases: the roots of UI trees. A screen canvas covers the 720 × 1280 reference screen
// with its origin at the centre and y up; a world canvas lies in the game's world through
// its object's transform and is seen through the main camera. Canvases draw in the order of
// their sorting order (then creation order), after the world; the topmost takes taps first.
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine::ui {

class Canvas : public Component {
  public:
    enum class Mode { Screen, World };
    Canvas();
    explicit Canvas(int order);
    ~Canvas() override;
    // Every canvas that exists, in creation order.
    static const std::vector<Canvas*>& all();

    Mode mode = Mode::Screen;
    int sortingOrder = 0;
    // A canvas inside another one sorts with its parent unless this is set.
    bool overrideSorting = false;
    // The canvas rectangle (screen canvases keep the reference size).
    Vec2 size{720, 1280};

    static constexpr Vec2 kReferenceSize{720, 1280};
    Rect rect() const;
    // The outermost canvas above the object (its coordinates are that canvas's).
    static Canvas* rootOf(const GameObject& obj);
    // The canvas the object sorts with.
    static Canvas* sortingCanvasOf(const GameObject& obj);
    // Does this canvas start a sorting group of its own.
    bool sortsAlone() const;
};

// Clips what its children draw, and the taps they take, to its rectangle.
class RectMask : public Component {};

// Where UI space meets the screen (720 × 1280, top-left origin, y down).
namespace space {
// The object's own space to its root canvas's space.
Affine canvasFromLocal(const GameObject& obj);
// The root canvas's space to the screen; false when it cannot be seen (a world canvas with
// no camera).
bool screenFromCanvas(const Canvas& root, Affine& out);
bool screenFromLocal(const GameObject& obj, Affine& out);
} // namespace space

} // namespace engine::ui
