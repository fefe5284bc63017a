#include "engine/ui/focus.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"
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
    bool keys = false;       // keys were used since the last press of the pointer: the ring shows
    bool aside = false;      // the keys are on the buttons kept aside
    Ref<GameObject> hovered; // the button the pointer rests on: the ring shows while it has focus
    Vec2 heldDir{};          // the direction held, for the repeat
    float heldFor = 0, nextRepeat = 0;
    Vec2 lastStick{};
    unsigned quietFrames = 0; // frames since the last look at the buttons in reach, while nothing asked
};
State& st() {
    static State s;
    return s;
}

using Reachable = Ui::Reachable;
constexpr std::size_t kRemembered = 16; // places the focus can come back to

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
// Whether the keys, the pad or the pointer ask anything of the focus this frame.
bool asked() {
    static constexpr Key keys[] = {Key::Left,     Key::Right, Key::Up,      Key::Down, Key::PadLeft,
                                   Key::PadRight, Key::PadUp, Key::PadDown, Key::Tab,  Key::Enter,
                                   Key::Space,    Key::PadA,  Key::Escape,  Key::PadB};
    for (Key k : keys)
        if (Input::keyPressed(k) || Input::keyHeld(k)) return true;
    return Input::stick() != Vec2{} || Input::pointerPressedOutside() ||
           (Input::pointerMoved() && !Input::rawPointerHeld());
}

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

void Focus::keepAside(GameObject* root) {
    if (!root) return;
    if (auto* b = root->getComponent<Button>()) b->focusAside = true;
    for (GameObject* child : root->transform().children()) keepAside(child);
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
    const State& s = st();
    return s.focused && (s.keys || s.hovered.get() == s.focused.get());
}

void Focus::reset() {
    st() = State{};
}

void Focus::forget() {
    bool keys = st().keys;
    st() = State{};
    st().keys = keys; // a player on the keys goes on seeing the ring in the next scene
}

void Focus::step() {
    State& s = st();
    // Finding the buttons in reach walks the whole interface (a map holds hundreds of objects).
    // While the keys are not in use and neither they nor the pointer ask anything, the focus
    // only keeps in mind which window is on top, and a look every few frames does that: the
    // first key pressed looks at once.
    if (!s.keys && !s.aside && !asked() && ++s.quietFrames < Focus::kQuietLookEvery) return;
    s.quietFrames = 0;
    std::vector<Reachable> list, aside;
    for (const Reachable& r : Ui::reachableButtons()) (r.aside ? aside : list).push_back(r);
    if (!list.empty() || aside.empty()) {
        s.aside = false;
    } else if (s.aside) {
        list = std::move(aside);
        // Back, or the pointer, gives the keys back to the game.
        if (Input::keyPressed(Key::Escape) || Input::keyPressed(Key::PadB) ||
            Input::pointerPressedOutside()) {
            Input::claimKey(Key::Escape);
            Input::claimKey(Key::PadB);
            s.aside = false;
            s.focused.reset();
            return;
        }
        Input::takeKeys();
    } else if (Input::keyPressed(Key::Up) || Input::keyPressed(Key::PadUp)) {
        // Up asks for the buttons kept aside.
        Input::claimKey(Key::Up);
        Input::claimKey(Key::PadUp);
        Input::takeKeys();
        s.aside = s.keys = true;
        s.starts.clear();
        s.focused.reset();
        s.hadFocus = false;
        moveTo(first(aside));
        return;
    }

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
    if (s.focused && find(list, s.focused.get())) {
        // A window opened over the button in focus: its opening button takes over, and the
        // focus comes back here when it closes.
        if (opened && opened->object != s.focused.get()) {
            s.before.emplace_back(s.focused.get());
            s.focused = opened->object;
        }
    } else {
        // The button in focus went out of reach (its window closed, or another covered it):
        // back to where the focus was before, to the opening button that came, or to the
        // button nearest to where it was. It is kept in mind for when it comes back.
        GameObject* lost = s.focused.get();
        s.focused.reset();
        while (!s.before.empty() && !s.focused) {
            GameObject* o = s.before.back().get();
            s.before.pop_back();
            if (find(list, o)) s.focused = o;
        }
        if (lost) s.before.emplace_back(lost);
        if (s.before.size() > kRemembered) s.before.erase(s.before.begin());
        if (!s.focused) {
            const Reachable* start = opened;
            for (const Reachable& r : list)
                if (!start && opensWith(*r.object)) start = &r;
            moveTo(start ? start : s.hadFocus ? nearestTo(list, s.lastCenter) : nullptr);
        }
    }

    // The mouse: the focus follows it over the buttons; a press hides the ring until keys are
    // used again.
    if (Input::pointerPressedOutside()) {
        s.keys = false;
        if (const Reachable* r = find(list, Ui::clickTargetAt(Input::pointerPosition()))) moveTo(r);
    } else if (Input::pointerMoved() && !Input::rawPointerHeld()) {
        const Reachable* r = find(list, Ui::clickTargetAt(Input::pointerPosition()));
        if (r) moveTo(r);
        s.hovered = r ? r->object : nullptr;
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
            } else if (s.aside && dir.x == 0) { // up or down past the last of them: back to the game
                s.aside = false;
                s.focused.reset();
                return;
            }
            s.keys = true;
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

namespace {
// A band between two rounded rectangles around a box: `out` outside it, `width` wide. The
// straight sides are rectangles and each corner its own strip of triangles (a strip running
// from a corner into a side can come out cut in SDL's software renderer).
void roundedBand(DrawList& list, Vec2 lo, Vec2 hi, float out, float width, SDL_Color c) {
    constexpr int kCornerSteps = 8;
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    // Square buttons (the round ones) get a circle, wide ones a pill's ends.
    const float radius =
        std::fabs(w - h) < 0.15f * std::max(w, h) ? std::min(w, h) / 2 : std::min(h / 2, 44.f);
    const float outer = radius + out, inner = radius + out - width;
    const Vec2 centres[4] = {{hi.x - radius, lo.y + radius},
                             {lo.x + radius, lo.y + radius},
                             {lo.x + radius, hi.y - radius},
                             {hi.x - radius, hi.y - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        SDL_Vertex v[2 * (kCornerSteps + 1)];
        for (int i = 0; i <= kCornerSteps; ++i) {
            float a = kPi / 2 * (static_cast<float>(corner) + static_cast<float>(i) / kCornerSteps);
            Vec2 d{std::cos(a), -std::sin(a)};
            Vec2 p = centres[corner] + d * outer, q = centres[corner] + d * inner;
            v[2 * i] = {{p.x, p.y}, c, {0, 0}};
            v[2 * i + 1] = {{q.x, q.y}, c, {0, 0}};
        }
        int idx[6 * kCornerSteps];
        for (int i = 0; i < kCornerSteps; ++i) {
            const int k = 2 * i, quad[6] = {k, k + 1, k + 2, k + 2, k + 1, k + 3};
            std::copy(std::begin(quad), std::end(quad), idx + 6 * i);
        }
        list.geometry(nullptr, v, 2 * (kCornerSteps + 1), idx, 6 * kCornerSteps);
    }
    const float along = w - 2 * radius, down = h - 2 * radius;
    if (along > 0) {
        list.fillRect({lo.x + radius, lo.y - out, along, width}, c);
        list.fillRect({lo.x + radius, hi.y + out - width, along, width}, c);
    }
    if (down > 0) {
        list.fillRect({lo.x - out, lo.y + radius, width, down}, c);
        list.fillRect({hi.x + out - width, lo.y + radius, width, down}, c);
    }
}
} // namespace

void Focus::drawRing(DrawList& list) {
    if (!shown()) return;
    GameObject* o = st().focused.get();
    auto bounds = o ? Ui::screenBounds(*o) : std::nullopt;
    if (!bounds) return;
    // A light band between dark edges, a little outside the button, so that it reads on light
    // and dark art alike and in a small window.
    roundedBand(list, bounds->first, bounds->second, 16, 14, {18, 24, 60, 235});
    roundedBand(list, bounds->first, bounds->second, 13, 8, {255, 226, 90, 255});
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
