/*
 * Tracks the live canvases and works out which one an object belongs to, sorts with and is mapped
 * through. The hierarchy is walked anew on each query. For a screen position, canvasFromLocal
 * takes a point up to the root canvas and screenFromCanvas takes it on to the screen;
 * screenFromLocal joins the two.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/render/render.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& registry() {
    static std::vector<Canvas*> r;
    return r;
}
} // namespace

Canvas::Canvas() {
    registry().push_back(this);
}
Canvas::Canvas(int order) : sortingOrder(order) {
    registry().push_back(this);
}
Canvas::~Canvas() {
    std::erase(registry(), this);
}
const std::vector<Canvas*>& Canvas::all() {
    return registry();
}

Rect Canvas::rect() const {
    Vec2 s = mode == Mode::Screen ? kReferenceSize : size;
    // Centred on the origin: the reference size gives {-360, -640, 720, 1280}.
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

Canvas* Canvas::rootOf(const GameObject& obj) {
    Canvas* found = nullptr;
    for (const GameObject* o = &obj; o;) {
        // No early exit: a canvas further up overwrites found, so the outermost one wins.
        if (auto* c = o->getComponent<Canvas>()) found = c;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return found;
}

Canvas* Canvas::sortingCanvasOf(const GameObject& obj) {
    for (const GameObject* o = &obj; o;) {
        if (auto* c = o->getComponent<Canvas>(); c && c->sortsAlone()) return c;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

bool Canvas::sortsAlone() const {
    if (overrideSorting) return true;
    Transform* p = const_cast<Canvas*>(this)->transform().parent();
    return !p || !rootOf(p->gameObject());
}

namespace space {

Affine canvasFromLocal(const GameObject& obj) {
    Affine m;
    for (const GameObject* o = &obj; o;) {
        Transform* p = o->transform().parent();
        bool isRoot = o->getComponent<Canvas>() && (!p || !Canvas::rootOf(p->gameObject()));
        // Stops before the root's own transform is applied; screenFromCanvas adds it for world
        // canvases and ignores it for screen ones.
        if (isRoot) break;
        const Transform& t = o->transform();
        m = Affine::trs(t.localPosition().xy(), t.localRotation(), t.localScale()) * m;
        o = p ? &p->gameObject() : nullptr;
    }
    return m;
}

bool screenFromCanvas(const Canvas& root, Affine& out) {
    if (root.mode == Canvas::Mode::Screen) {
        // Flips y and moves the origin from the centre to the top left: (100, 200) goes to (460,
        // 440).
        out = {1, 0, 0, -1, Canvas::kReferenceSize.x / 2, Canvas::kReferenceSize.y / 2};
        return true;
    }
    Camera* cam = Camera::main();
    // out is left untouched on failure, so callers must check the result before using it.
    if (!cam) return false;
    Affine world = const_cast<Canvas&>(root).transform().localToWorld();
    // The camera's mapping is affine: read it off three points far apart (for precision).
    constexpr float L = 1024;
    Vec2 o = cam->worldToScreen(world.apply({0, 0}));
    Vec2 x = cam->worldToScreen(world.apply({L, 0}));
    Vec2 y = cam->worldToScreen(world.apply({0, L}));
    out = {(x.x - o.x) / L, (x.y - o.y) / L, (y.x - o.x) / L, (y.y - o.y) / L, o.x, o.y};
    return true;
}

bool screenFromLocal(const GameObject& obj, Affine& out) {
    Canvas* root = Canvas::rootOf(obj);
    if (!root) return false;
    Affine sc;
    if (!screenFromCanvas(*root, sc)) return false;
    out = sc * canvasFromLocal(obj);
    return true;
}

} // namespace space
} // namespace engine::ui
