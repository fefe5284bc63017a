/*
 * Walks the visible UI objects in drawing order, and uses that same walk for drawing, hit tests
 * and finding objects by name, so what is drawn on top is also what a press finds first. In the
 * Input stage labels are rebuilt, then the pointer is routed, then the focus steps; drawing runs
 * later as a renderer overlay. One shared press record carries the targets chosen when the pointer
 * goes down through drag and release, and is cleared at the end of the press or when a scene
 * unloads.
 */
#include "engine/ui/ui.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/render/draw_list.h"
#include "engine/render/render.h"
#include "engine/text/atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"

namespace engine::ui {

std::optional<Vec2> PointerEventData::localPosition(const RectTransform& rt) const {
    return rt.screenToLocal(position);
}

namespace {

// A clip rectangle on the screen (y down).
struct Clip {
    // While off, the clip is the whole screen and contains() accepts every point.
    bool on = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool contains(Vec2 p) const { return !on || (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1); }
    // Takes the upright box around the four transformed corners, so a turned mask clips to its
    // bounding box. Nested clips keep the overlap: 0…100 and 50…200 leave 50…100. Without an
    // overlap x1 or y1 falls below its partner and no point is contained.
    Clip intersect(const Affine& m, const Rect& r) const {
        Vec2 c[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                     m.apply({r.x + r.w, r.y + r.h})};
        Clip out;
        out.on = true;
        out.x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
        out.x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        out.y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
        out.y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        if (on) {
            out.x0 = std::max(out.x0, x0);
            out.y0 = std::max(out.y0, y0);
            out.x1 = std::min(out.x1, x1);
            out.y1 = std::min(out.y1, y1);
        }
        return out;
    }
};

bool clipsChildren(const GameObject& o) {
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (componentCast<RectMask>(c.get())) return true;
        if (auto* sv = componentCast<ScrollView>(c.get()); sv && sv->clipContent) return true;
    }
    return false;
}

// The canvases that sort on their own, in drawing order.
std::vector<Canvas*> sortedCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : Canvas::all())
        if (c->isActiveAndEnabled() && !c->gameObject().pendingDestroy() && c->sortsAlone()) out.push_back(c);
    // Stable, so canvases with an equal sortingOrder stay in the order of Canvas::all().
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Visits every visible UI object in drawing order with its screen transform and clip.
template <class F>
void walk(GameObject& obj, const GameObject& group, const Affine& m, const Clip& clip, F& visit) {
    // Ends the whole branch: the children of an inactive or dying object are not visited either.
    if (!obj.activeSelf() || obj.pendingDestroy()) return;
    // A nested canvas that sorts alone has its own entry in sortedCanvases and would be visited
    // twice if the walk went into it here. The canvas the walk started from is exempt.
    if (&obj != &group)
        if (auto* c = obj.getComponent<Canvas>(); c && c->enabled() && c->sortsAlone())
            return; // its own turn
    // Parents come before their children and siblings in child order, so a later visit lies on top
    // of an earlier one. The hit tests rely on this.
    visit(obj, m, clip);
    // The object itself was visited with the outer clip; its own mask cuts only what is below it.
    Clip inner = clipsChildren(obj) ? clip.intersect(m, rectOf(obj)) : clip;
    // By index: a label's rebuild hook may add objects while the tree is walked.
    const auto& kids = obj.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        GameObject* child = kids[i];
        const Transform& t = child->transform();
        walk(*child, group, m * Affine::trs(t.localPosition().xy(), t.localRotation(), t.localScale()), inner,
             visit);
    }
}

template <class F> void walkAll(F&& visit) {
    for (Canvas* canvas : sortedCanvases()) {
        Canvas* root = Canvas::rootOf(canvas->gameObject());
        Affine screen;
        if (!root || !space::screenFromCanvas(*root, screen)) continue;
        GameObject& g = canvas->gameObject();
        // Each canvas starts with an open clip, so masks above a nested canvas that sorts alone do
        // not cut it.
        walk(g, g, screen * space::canvasFromLocal(g), Clip{}, visit);
    }
}

// Looks only at a Button on the object itself, so the children of a disabled button keep their
// colours.
Color tintOf(const GameObject& o) {
    if (auto* b = o.getComponent<Button>(); b && !b->interactable && b->isActiveAndEnabled())
        return b->disabledTint;
    return Color::white();
}

struct Press {
    bool active = false;
    // The targets are chosen once, at the press, and can differ: with a button inside a scroll
    // view, the button is the press target and the view the drag target.
    Ref<GameObject> hit, pressTarget, dragTarget;
    bool dragging = false;
    bool eligibleForClick = false;
    Vec2 pressPos{}, lastPos{};
};
Press& press() {
    static Press p;
    return p;
}

// The nearest object from `from` upward with an enabled component taking one of `kinds`.
GameObject* handlerAbove(GameObject* from, unsigned kinds) {
    // A null start gives null, so the result of a raycast can be passed in unchecked.
    for (GameObject* o = from; o;) {
        for (auto& c : o->components())
            if (auto* h = componentCast<PointerHandler>(c.get());
                h && c->isActiveAndEnabled() && (h->pointerEvents() & kinds))
                return o;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

template <class F> void dispatch(const Ref<GameObject>& target, unsigned kind, Vec2 pos, F&& call) {
    GameObject* o = target.get();
    if (!o || o->pendingDestroy() || !o->activeInHierarchy()) return;
    Press& p = press();
    PointerEventData e;
    e.position = pos;
    e.pressPosition = p.pressPos;
    // lastPos moves only at the end of routePointer, so all events sent in one pass carry the same
    // delta.
    e.delta = pos - p.lastPos;
    e.hit = p.hit;
    e.pressed = p.pressTarget;
    e.dragging = p.dragging;
    // The handlers are collected before the first call, because a handler may add or remove
    // components on this object and upset the loop over them. Each one is looked up again through
    // its Ref just before its turn.
    std::vector<Ref<Component>> handlers;
    for (auto& c : o->components())
        if (auto* h = componentCast<PointerHandler>(c.get()); h && (h->pointerEvents() & kind))
            handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(*componentCast<PointerHandler>(c), e);
    }
}

SDL_Renderer* g_lastRenderer = nullptr;

} // namespace

GameObject* Ui::raycast(Vec2 screen) {
    GameObject* hit = nullptr;
    walkAll([&](GameObject& o, const Affine& m, const Clip& clip) {
        // Runs for every object and lets later hits replace earlier ones, so the last one drawn,
        // the topmost, remains.
        if (!clip.contains(screen)) return;
        for (auto& c : o.components()) {
            auto* g = componentCast<Graphic>(c.get());
            if (!g || !g->raycastTarget || !g->enabled()) continue;
            // A zero determinant, as from a scale of 0, means the transform has no inverse and the
            // object covers no area.
            if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) continue;
            // The point is taken into the object's own space, so turned and scaled objects are
            // tested against their true shape. Colour and alpha play no part: an invisible graphic
            // still blocks.
            if (g->rect().contains(m.inverse().apply(screen))) {
                hit = &o;
                break;
            }
        }
    });
    return hit;
}

namespace {
// A path "Window/Button" names an object whose own name is the last part and whose ancestors
// carry the other parts in that order, with any objects between them
// ("NewMenuComplete/dismissView" finds NewMenuComplete/panel/dismissView).
bool pathNames(const GameObject& o, std::string_view path) {
    std::size_t end = path.size();
    std::size_t cut = path.rfind('/');
    if (cut == std::string_view::npos || path.substr(cut + 1) != o.name()) return false;
    // `end` is the slash after the part to be matched next. For "A/B/C" it is 3, so "B" is sought
    // among the ancestors; once found it is 1 and "A" is sought further up. An ancestor with
    // another name is passed over.
    end = cut;
    for (const Transform* t = o.transform().parent(); t && end != std::string_view::npos; t = t->parent()) {
        std::size_t start = path.rfind('/', end == 0 ? 0 : end - 1);
        std::size_t from = start == std::string_view::npos ? 0 : start + 1;
        if (end > 0 && path.substr(from, end - from) == t->gameObject().name()) {
            if (start == std::string_view::npos) return true;
            end = start;
        }
    }
    return false;
}
} // namespace

// Gives the buttons that a click at their centre would reach. One walk gathers the tap targets and
// the buttons, and the targets are then searched per button, which answers as clickTargetAt would
// without a new walk for each.
std::vector<Ui::Reachable> Ui::reachableButtons() {
    struct Target {
        GameObject* object;
        Affine inverse;
        Rect rect;
        Clip clip;
    };
    struct Candidate {
        Reachable r;
        Clip clip;
        std::size_t targetsBelow; // targets drawn before it
    };
    std::vector<Target> targets;
    std::vector<Candidate> candidates;
    walkAll([&](GameObject& o, const Affine& m, const Clip& clip) {
        if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return;
        for (auto& c : o.components()) {
            auto* g = componentCast<Graphic>(c.get());
            if (g && g->raycastTarget && g->enabled()) {
                targets.push_back({&o, m.inverse(), g->rect(), clip});
                // One entry per object is enough, since all graphics of an object share its
                // rectangle.
                break;
            }
        }
        auto* b = o.getComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable || !b->focusable || b->onClick.empty()) return;
        Rect r = rectOf(o);
        Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                           m.apply({r.x + r.w, r.y + r.h})};
        // min and max both start at the first corner and grow over the others, which gives the
        // upright box of a turned button.
        Reachable out{&o, m.apply({r.x + r.w / 2, r.y + r.h / 2}), corners[0], corners[0], b->focusAside};
        for (const Vec2& p : corners) {
            out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
            out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
        }
        if (clip.contains(out.center)) candidates.push_back({out, clip, targets.size()});
    });
    std::vector<Reachable> out;
    for (const Candidate& c : candidates) {
        GameObject* hit = nullptr;
        // Searched from the last drawn backwards, so the first target that covers the centre is
        // the topmost.
        for (std::size_t i = targets.size(); i-- > 0;) {
            const Target& t = targets[i];
            if (t.clip.contains(c.r.center) && t.rect.contains(t.inverse.apply(c.r.center))) {
                hit = t.object;
                break;
            }
        }
        // A hit on a child of the button counts, because the search climbs from it to the button.
        // A panel over the centre leads to another object or to none, and the button is left out.
        if (hit && handlerAbove(hit, PointerHandler::Click) == c.r.object) out.push_back(c.r);
    }
    return out;
}

GameObject* Ui::clickTargetAt(Vec2 screen) {
    GameObject* hit = raycast(screen);
    return hit ? handlerAbove(hit, PointerHandler::Click) : nullptr;
}

// Null when the object is inactive or has no transform to the screen. Masks are not considered, so
// the box may reach outside what is visible.
std::optional<std::pair<Vec2, Vec2>> Ui::screenBounds(const GameObject& o) {
    Affine m;
    if (!o.activeInHierarchy() || !space::screenFromLocal(o, m)) return std::nullopt;
    Rect r = rectOf(o);
    Vec2 lo = m.apply({r.x, r.y}), hi = lo;
    for (Vec2 p : {m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h})}) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return std::make_pair(lo, hi);
}

// With several matches the last in drawing order wins. The result is the centre of the rectangle,
// even where a mask hides it.
std::optional<Vec2> Ui::locate(std::string_view name) {
    std::optional<Vec2> at;
    const bool isPath = name.find('/') != std::string_view::npos;
    walkAll([&](GameObject& o, const Affine& m, const Clip&) {
        bool match = o.name() == name;
        if (!match && isPath) match = pathNames(o, name);
        if (!match) return;
        Rect r = rectOf(o);
        at = m.apply({r.x + r.w / 2, r.y + r.h / 2});
    });
    return at;
}

// Null between presses, when nothing took the press, and after a drag on another object has taken
// it over.
GameObject* Ui::pressedObject() {
    return press().pressTarget.get();
}

// Forgets the press silently: no up or end-drag event is sent to its targets.
void Ui::resetPointer() {
    press() = Press{};
}

void Ui::refreshTexts() {
    std::vector<Ref<Text>> texts(Text::all().begin(), Text::all().end()); // hooks may add labels
    for (auto& ref : texts)
        if (Text* t = ref.get(); t && t->isActiveAndEnabled() && !t->gameObject().pendingDestroy()) t->mesh();
}

void Ui::routePointer() {
    Press& p = press();
    const Vec2 pos = Input::pointerPosition();
    if (Input::rawPointerDown()) {
        p = Press{};
        if (GameObject* hit = raycast(pos)) {
            // Claimed only when the press hit something; otherwise it is left to the game.
            Input::claimPointer();
            p.active = true;
            p.hit = hit;
            // Both positions start at the press, so the down event has a delta of zero.
            p.pressPos = p.lastPos = pos;
            p.eligibleForClick = true;
            p.pressTarget = handlerAbove(hit, PointerHandler::Down | PointerHandler::Click);
            p.dragTarget = handlerAbove(hit, PointerHandler::Drag);
            dispatch(p.pressTarget, PointerHandler::Down, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onPointerDown(e); });
        }
    }
    // Also ends the pass when a down handler has called resetPointer, since p refers to the shared
    // record.
    if (!p.active) return;
    // The release frame counts as well, so a last quick movement can still begin a drag before it
    // is ended below.
    if (Input::rawPointerHeld() || Input::rawPointerUp()) {
        // Without a drag target the finger may wander any distance and still click, as long as it
        // is released over the same object.
        if (!p.dragging && p.dragTarget && Vec2::distance(pos, p.pressPos) >= dragThreshold) {
            p.dragging = true;
            p.eligibleForClick = false;
            // The drag takes over from another press target, which gets its up event now and no
            // click: a button stops being pressed when the view around it scrolls. If both are the
            // same object, its up event waits for the release.
            if (p.pressTarget && p.pressTarget != p.dragTarget) {
                dispatch(p.pressTarget, PointerHandler::Up, pos,
                         [](PointerHandler& h, PointerEventData& e) { h.onPointerUp(e); });
                p.pressTarget.reset();
            }
            dispatch(p.dragTarget, PointerHandler::Drag, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onBeginDrag(e); });
            // The first drag event follows at once, so the movement that passed the threshold
            // reaches onDrag in this frame.
            dispatch(p.dragTarget, PointerHandler::Drag, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onDrag(e); });
        } else if (p.dragging && pos != p.lastPos) {
            dispatch(p.dragTarget, PointerHandler::Drag, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onDrag(e); });
        }
    }
    if (Input::rawPointerUp()) {
        // A copy, because an up handler may reset the shared record. eligibleForClick is then
        // false and no click follows.
        Ref<GameObject> target = p.pressTarget;
        if (target) {
            dispatch(target, PointerHandler::Up, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onPointerUp(e); });
            // The hit test is repeated after the up event, so what that handler moved or hid
            // counts. An object that takes Down but not Click never matches here.
            if (p.eligibleForClick && target.get() == handlerAbove(raycast(pos), PointerHandler::Click))
                dispatch(target, PointerHandler::Click, pos,
                         [](PointerHandler& h, PointerEventData& e) { h.onPointerClick(e); });
        }
        // The end of a drag comes after the up event when one object takes both.
        if (p.dragging)
            dispatch(p.dragTarget, PointerHandler::Drag, pos,
                     [](PointerHandler& h, PointerEventData& e) { h.onEndDrag(e); });
        p = Press{};
        return;
    }
    p.lastPos = pos;
}

void Ui::draw(SDL_Renderer* r) {
    if (!r) return;
    text::GlyphAtlas& atlas = text::GlyphAtlas::get();
    if (r != g_lastRenderer) {
        if (g_lastRenderer) atlas.forgetRenderer(g_lastRenderer); // gone with its textures
        g_lastRenderer = r;
    }
    atlas.beginFrame();
    float sx = 1, sy = 1;
    SDL_RenderGetScale(r, &sx, &sy);
    const float pixelScale = std::max({sx, sy, 0.01f});
    // Must come before the generation check, as a new scale clears the atlas, and before the walk,
    // in which the labels are rasterised at this scale.
    Text::setRasterScale(pixelScale); // a new scale makes the glyphs afresh
    // A cleared atlas puts other glyphs where the last frame's were: draw everything anew.
    static uint64_t atlasGeneration = 0;
    if (atlas.generation() != atlasGeneration) {
        atlasGeneration = atlas.generation();
        Renderer::invalidate();
    }

    DrawList& list = Renderer::drawList();
    // Remembers whether a clip is set on the list, so that it is lifted once, before the first
    // unclipped object.
    bool clipping = false;
    walkAll([&](GameObject& o, const Affine& m, const Clip& clip) {
        bool any = false;
        for (auto& c : o.components())
            if (componentCast<Graphic>(c.get()) && c->enabled()) any = true;
        if (!any) return;
        if (clip.on) {
            // Rounded outwards to whole units so no edge is lost: 10.4…20.2 becomes a start of 10
            // and a width of ceil(10.2) = 11.
            SDL_Rect rc{static_cast<int>(std::floor(clip.x0)), static_cast<int>(std::floor(clip.y0)),
                        static_cast<int>(std::ceil(clip.x1 - std::floor(clip.x0))),
                        static_cast<int>(std::ceil(clip.y1 - std::floor(clip.y0)))};
            if (rc.w <= 0 || rc.h <= 0) return;
            list.setClip(&rc);
            clipping = true;
        } else if (clipping) {
            list.setClip(nullptr);
            clipping = false;
        }
        DrawContext ctx{r, &list, m, pixelScale, tintOf(o)};
        for (auto& c : o.components())
            if (auto* g = componentCast<Graphic>(c.get()); g && g->enabled()) g->draw(ctx);
    });
    // A clip left over from the last object would cut the focus ring, which is drawn on top of
    // everything else here.
    if (clipping) list.setClip(nullptr);
    Focus::drawRing(list);
}

void Ui::install() {
    Engine::get().setHook(Engine::Stage::Input, "ui", [] {
        // Labels come first, as their rebuild hooks may add objects that the hit test should see.
        refreshTexts();
        routePointer();
        Focus::step();
    });
    Engine::get().setHook(Engine::Stage::SceneUnload, "ui", [] {
        // The press ends with the scene, so a release after the change does not act on the old
        // targets.
        resetPointer();
        Focus::forget();
    });
    Report::setSection("focus", [] { return Focus::report(); });
    Renderer::setOverlay(
        "ui", kOverlayPriority, [](SDL_Renderer* r) { draw(r); }, true);
    Input::locateByName = [](std::string_view name) { return locate(name); };
    Renderer::setCloseHook("glyphs", [](SDL_Renderer* r) { text::GlyphAtlas::get().forgetRenderer(r); });
}

void Ui::uninstall() {
    Engine::get().clearHook(Engine::Stage::Input, "ui");
    Engine::get().clearHook(Engine::Stage::SceneUnload, "ui");
    Renderer::setOverlay("ui", kOverlayPriority, nullptr);
    Input::locateByName = nullptr;
    Report::clearSection("focus");
    // Leaves no press or focus behind for a later install.
    resetPointer();
    Focus::reset();
}

} // namespace engine::ui
