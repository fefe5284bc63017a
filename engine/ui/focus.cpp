#include "engine/ui/focus.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/render/draw_list.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"

namespace engine::ui {
namespace {

struct State {
    Ref<GameObject> focused;
    std::vector<Ref<GameObject>> before; // where the focus was before windows took it
    std::vector<Ref<GameObject>> starts; // the opening buttons in reach last frame
    Vec2 lastCenter{};
    bool hadFocus = false;
    bool keys = false;    // keys were used since the last press of the pointer: the ring shows
    bool hovered = false; // the pointer rests on the button in focus: the ring shows
    Vec2 heldDir{};       // the direction held, for the repeat
    float heldFor = 0, nextRepeat = 0;
    Vec2 lastStick{};
};
State& st() {
    static State s;
    return s;
}

using Reachable = Ui::Reachable;

const Reachable* find(const std::vector<Reachable>& list, const GameObject* o) {
    if (!o) return nullptr;
    for (const Reachable& r : list)
        if (r.object == o) return &r;
    return nullptr;
}

bool opensWith(const GameObject& o) {
    auto* b = o.getComponent<Button>();
    return b && b->focusFirst;
}

// The nearest button from `from` in a direction: mostly along it, a little across.
const Reachable* nearestToward(const std::vector<Reachable>& list, const Reachable& from, Vec2 dir) {
    const Reachable* best = nullptr;
    float bestScore = 0;
    for (const Reachable& r : list) {
        if (r.object == from.object) continue;
        Vec2 v = r.center - from.center;
        float along = v.x * dir.x + v.y * dir.y;
        float across = std::fabs(v.x * dir.y - v.y * dir.x);
        if (along < 4) continue;
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = &r;
            bestScore = score;
        }
    }
    return best;
}

// Reading order: rows from the top (centres within a quarter of the smaller height are one
// row), left to right within a row.
std::vector<const Reachable*> readingOrder(const std::vector<Reachable>& list) {
    std::vector<const Reachable*> order;
    for (const Reachable& r : list) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const Reachable* a, const Reachable* b) {
        float rowGap = 0.25f * std::min(a->max.y - a->min.y, b->max.y - b->min.y);
        if (std::fabs(a->center.y - b->center.y) > std::max(rowGap, 4.f)) return a->center.y < b->center.y;
        return a->center.x < b->center.x;
    });
    return order;
}

const Reachable* first(const std::vector<Reachable>& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (opensWith(*it->object)) return &*it;
    auto order = readingOrder(list);
    return order.empty() ? nullptr : order.front();
}

const Reachable* nearestTo(const std::vector<Reachable>& list, Vec2 p) {
    const Reachable* best = nullptr;
    float bestDistance = 0;
    for (const Reachable& r : list) {
        float d = Vec2::distance(r.center, p);
        if (!best || d < bestDistance) {
            best = &r;
            bestDistance = d;
        }
    }
    return best;
}

// This frame's direction from the arrows, the pad's cross and the stick: a press moves at once,
// a direction held repeats after a while.
Vec2 direction() {
    State& s = st();
    struct Way {
        Key key, pad;
        Vec2 dir;
    };
    static constexpr Way ways[] = {{Key::Left, Key::PadLeft, {-1, 0}},
                                   {Key::Right, Key::PadRight, {1, 0}},
                                   {Key::Up, Key::PadUp, {0, -1}},
                                   {Key::Down, Key::PadDown, {0, 1}}};
    Vec2 stick = Input::stick();
    auto stickWay = [](Vec2 v) -> Vec2 {
        if (std::max(std::fabs(v.x), std::fabs(v.y)) < Focus::kStickPush) return {};
        return std::fabs(v.x) >= std::fabs(v.y) ? Vec2{v.x > 0 ? 1.f : -1.f, 0}
                                                : Vec2{0, v.y > 0 ? 1.f : -1.f};
    };
    Vec2 pressed{}, held{};
    for (const Way& w : ways) {
        if (Input::keyPressed(w.key) || Input::keyPressed(w.pad)) pressed = w.dir;
        if (Input::keyHeld(w.key) || Input::keyHeld(w.pad)) held = w.dir;
    }
    Vec2 leaned = stickWay(stick);
    if (leaned != Vec2{} && leaned != stickWay(s.lastStick)) pressed = leaned;
    s.lastStick = stick;
    if (held == Vec2{}) held = leaned;
    if (pressed != Vec2{}) {
        s.heldDir = pressed;
        s.heldFor = 0;
        s.nextRepeat = Focus::kRepeatDelay;
        return pressed;
    }
    if (held == Vec2{} || held != s.heldDir) {
        s.heldDir = {};
        return {};
    }
    s.heldFor += Time::deltaTime;
    if (s.heldFor < s.nextRepeat) return {};
    s.nextRepeat += Focus::kRepeatEvery;
    return held;
}

void claimMoves() {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::PadLeft, Key::PadRight, Key::PadUp,
                  Key::PadDown, Key::Tab})
        Input::claimKey(k);
}

void moveTo(const Reachable* r) {
    if (!r) return;
    st().focused = r->object;
}

} // namespace

void Focus::startsWith(GameObject* button) {
    if (!button) return;
    if (auto* b = button->getComponent<Button>()) b->focusFirst = true;
}

void Focus::keepOut(GameObject* root) {
    if (!root) return;
    if (auto* b = root->getComponent<Button>()) b->focusable = false;
    for (GameObject* child : root->transform().children()) keepOut(child);
}

GameObject* Focus::current() {
    return st().focused.get();
}

bool Focus::shown() {
    return st().focused && (st().keys || st().hovered);
}

void Focus::reset() {
    st() = State{};
}

void Focus::step() {
    State& s = st();
    const std::vector<Reachable> list = Ui::reachableButtons();

    // A window that opened brings its opening button into reach: it takes the focus.
    std::vector<Ref<GameObject>> starts;
    const Reachable* opened = nullptr;
    for (const Reachable& r : list) {
        if (!opensWith(*r.object)) continue;
        starts.emplace_back(r.object);
        bool wasThere = std::any_of(s.starts.begin(), s.starts.end(),
                                    [&](const Ref<GameObject>& o) { return o.get() == r.object; });
        if (!wasThere) opened = &r; // the last one drawn is the one on top
    }
    s.starts = std::move(starts);
    if (opened && opened->object != s.focused.get()) {
        if (find(list, s.focused.get())) s.before.emplace_back(s.focused.get());
        s.focused = opened->object;
    }
    // The button in focus went out of reach: back to where the focus was, to an opening button,
    // or to the button nearest to where it was.
    if (s.focused && !find(list, s.focused.get())) s.focused.reset();
    if (!s.focused) {
        while (!s.before.empty() && !s.focused) {
            GameObject* o = s.before.back().get();
            s.before.pop_back();
            if (find(list, o)) s.focused = o;
        }
        if (!s.focused) {
            const Reachable* start = nullptr;
            for (const Reachable& r : list)
                if (opensWith(*r.object)) start = &r;
            moveTo(start ? start : s.hadFocus ? nearestTo(list, s.lastCenter) : nullptr);
        }
    }

    // The mouse: the focus follows it over the buttons; a press hides the ring until keys are
    // used again.
    if (Input::rawPointerDown()) {
        s.keys = false;
        if (const Reachable* r = find(list, Ui::clickTargetAt(Input::pointerPosition()))) moveTo(r);
    } else if (Input::pointerMoved() && !Input::rawPointerHeld()) {
        const Reachable* r = find(list, Ui::clickTargetAt(Input::pointerPosition()));
        if (r) moveTo(r);
        s.hovered = r != nullptr;
    }

    if (!list.empty()) {
        const Reachable* at = find(list, s.focused.get());
        Vec2 dir = direction();
        bool tab = Input::keyPressed(Key::Tab);
        if (dir != Vec2{} || tab) {
            claimMoves();
            if (!shown() || !at) {
                moveTo(at ? at : first(list)); // the first key shows where the focus is
            } else if (tab) {
                auto order = readingOrder(list);
                auto it = std::find(order.begin(), order.end(), at);
                std::ptrdiff_t i = it - order.begin(), n = static_cast<std::ptrdiff_t>(order.size());
                i = Input::keyHeld(Key::Shift) ? (i + n - 1) % n : (i + 1) % n;
                moveTo(order[static_cast<std::size_t>(i)]);
            } else if (const Reachable* next = nearestToward(list, *at, dir)) {
                moveTo(next);
            }
            s.keys = true;
            s.hovered = false;
        }
        if (Input::keyPressed(Key::Enter) || Input::keyPressed(Key::Space) || Input::keyPressed(Key::PadA)) {
            for (Key k : {Key::Enter, Key::Space, Key::PadA}) Input::claimKey(k);
            s.keys = true;
            if (GameObject* o = s.focused.get())
                if (auto* b = o->getComponent<Button>()) b->pressWithKey();
        }
    }
    if (const Reachable* r = find(list, s.focused.get())) {
        s.lastCenter = r->center;
        s.hadFocus = true;
    }
}

void Focus::drawRing(DrawList& list) {
    if (!shown()) return;
    GameObject* o = st().focused.get();
    auto bounds = o ? Ui::screenBounds(*o) : std::nullopt;
    if (!bounds) return;
    // A light band with a dark edge on each side, a little outside the button, so that it reads
    // on light and dark art alike and at a small window.
    auto frame = [&](float out, float width, SDL_Color c) {
        Vec2 lo = bounds->first - Vec2{out, out}, hi = bounds->second + Vec2{out, out};
        float w = hi.x - lo.x, h = hi.y - lo.y;
        list.fillRect({lo.x, lo.y, w, width}, c);
        list.fillRect({lo.x, hi.y - width, w, width}, c);
        list.fillRect({lo.x, lo.y + width, width, h - 2 * width}, c);
        list.fillRect({hi.x - width, lo.y + width, width, h - 2 * width}, c);
    };
    const SDL_Color dark{18, 24, 60, 230}, light{255, 226, 90, 255};
    frame(14, 12, dark);
    frame(11, 6, light);
}

std::string Focus::report() {
    GameObject* o = st().focused.get();
    if (!o) return "null";
    std::string path = o->name();
    for (const Transform* t = o->transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return "{\"name\": " + jsonString(o->name()) + ", \"path\": " + jsonString(path) +
           ", \"shown\": " + (shown() ? "true" : "false") + "}";
}

} // namespace engine::ui
