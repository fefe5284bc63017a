/*
 * Turns pushed pointer, key, stick and back events into per-frame state that game code can poll.
 * The push functions and setStick only queue; beginFrame moves queued input into the current
 * frame, so it must run before that frame's polling. Claims lie on top: claimPointer hides the
 * pointer from pointerDown, pointerUp and pointerHeld but not from the raw versions, and claimKey
 * hides a key's press for the rest of the frame. Controls are sets of keys tested through the same
 * key functions.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {
constexpr float kStickDeadZone = 0.2f;

// The index is the Key value, so the order here must follow the enum; keyName and keyFromName both
// cast between the two.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "left",      "right",    "up",       "down",  "enter", "space", "tab",   "escape",
    "pageup",    "pagedown", "shift",    "pad-a", "pad-b", "pad-x", "pad-y", "pad-left",
    "pad-right", "pad-up",   "pad-down", "pad-l", "pad-r", "f5"};

std::size_t at(Key k) {
    return static_cast<std::size_t>(k);
}

// Members ending in Queued, and the two queues, collect input between frames; the others hold what
// the current frame answers.
struct State {
    std::vector<PointerEvent> queue;
    std::vector<std::pair<Key, bool>> keyQueue;
    std::array<bool, kKeyCount> keyHeld{}, keyPressed{}, keyClaimed{};
    Vec2 stick{}, stickQueued{};
    int backQueued = 0;
    bool down = false, up = false, held = false, back = false;
    bool moved = false, movedQueued = false;
    bool outsideDown = false, outsideDownQueued = false;
    bool keysTaken = false;
    bool claimed = false;
    bool releaseClaimed = false; // the claim lasts through the frame of the release
    Vec2 pos{};
};
State& st() {
    static State s;
    return s;
}

float deadZone(float v) {
    // NaN and infinity read as a centred stick. Values past the dead zone are not rescaled: 0.15
    // gives 0, 0.456 gives 0.46 and 1.7 gives 1.
    if (!std::isfinite(v) || std::fabs(v) < kStickDeadZone) return 0;
    // Hundredths: a stick held still reads the same, and a recording keeps one line per change.
    return std::round(std::clamp(v, -1.f, 1.f) * 100.f) / 100.f;
}

// Gives the key that stands for a control in pushControl; it has to be one that anyKeyOf tests for
// the same control.
Key firstKey(Input::Control c) {
    switch (c) {
    case Input::Control::Left:
        return Key::Left;
    case Input::Control::Right:
        return Key::Right;
    case Input::Control::Shoot:
        return Key::Space;
    case Input::Control::Swap:
        return Key::Tab;
    }
    return Key::Space;
}

template <class F> bool anyKeyOf(Input::Control c, F test) {
    switch (c) {
    case Input::Control::Left:
        return test(Key::Left) || test(Key::PadLeft);
    case Input::Control::Right:
        return test(Key::Right) || test(Key::PadRight);
    case Input::Control::Shoot:
        return test(Key::Space) || test(Key::Enter) || test(Key::PadA);
    case Input::Control::Swap:
        return test(Key::Tab) || test(Key::PadX);
    }
    return false;
}
} // namespace

std::string_view keyName(Key k) {
    return at(k) < kKeyNames.size() ? kKeyNames[at(k)] : std::string_view("?");
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

void Input::push(PointerEvent e) {
    pushOwn(e);
    if (e.kind == PointerEvent::Kind::Move) st().movedQueued = true;
    if (e.kind == PointerEvent::Kind::Down) st().outsideDownQueued = true;
    if (listener) {
        using K = OutsideEvent::Kind;
        K k = e.kind == PointerEvent::Kind::Down ? K::Down
              : e.kind == PointerEvent::Kind::Up ? K::Up
                                                 : K::Move;
        listener({k, e.position});
    }
}
// Queues without telling the listener or marking the event as coming from outside, so pointerMoved
// does not report a Move sent this way.
void Input::pushOwn(PointerEvent e) {
    st().queue.push_back(e);
}
void Input::pushBack() {
    ++st().backQueued;
    if (listener) listener({OutsideEvent::Kind::Back});
}

void Input::pushKey(Key k, bool down) {
    if (at(k) >= static_cast<std::size_t>(kKeyCount)) return;
    st().keyQueue.emplace_back(k, down);
    if (listener) listener({down ? OutsideEvent::Kind::KeyDown : OutsideEvent::Kind::KeyUp, {}, k});
}

void Input::setStick(float x, float y) {
    Vec2 v{deadZone(x), deadZone(y)};
    // Compared after rounding, so jitter below a hundredth does not reach the listener. The value
    // persists until the next change.
    if (v == st().stickQueued) return;
    st().stickQueued = v;
    if (listener) listener({OutsideEvent::Kind::Stick, v});
}

void Input::beginFrame() {
    State& s = st();
    // The release was shown as claimed for a whole frame; dropping the claim before the queue is
    // read leaves a new press unclaimed.
    if (s.releaseClaimed) {
        s.claimed = false;
        s.releaseClaimed = false;
    }
    s.down = s.up = false;
    s.moved = s.movedQueued;
    s.movedQueued = false;
    s.outsideDown = s.outsideDownQueued;
    s.outsideDownQueued = false;
    // A press and its release in the same frame both show; a second press waits a frame.
    std::size_t used = 0;
    // Stops at the first event that does not fit this frame and leaves it and all later ones
    // queued, in order. Down, Up, Down shows down and up now, with held false, and the second Down
    // next frame.
    for (; used < s.queue.size(); ++used) {
        const PointerEvent& e = s.queue[used];
        if (e.kind == PointerEvent::Kind::Down) {
            if (s.down || s.up) break;
            s.down = s.held = true;
        } else if (e.kind == PointerEvent::Kind::Up) {
            if (s.up) break;
            if (!s.held) continue; // a release without a press
            s.up = true;
            s.held = false;
        }
        s.pos = e.position;
    }
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<long>(used));
    if (s.up && s.claimed) s.releaseClaimed = true;

    s.keyPressed.fill(false);
    s.keyClaimed.fill(false);
    for (auto [k, down] : s.keyQueue) {
        // Only a change from up to down counts, so repeated down events for a held key give one
        // press. A tap within one frame reads as pressed but not held.
        if (down && !s.keyHeld[at(k)]) s.keyPressed[at(k)] = true;
        s.keyHeld[at(k)] = down;
    }
    s.keyQueue.clear();
    s.stick = s.stickQueued;
    // Several back events between two frames count as one.
    s.back = s.backQueued > 0;
    s.backQueued = 0;
    s.keysTaken = false;
}

bool Input::keyHeld(Key k) {
    return at(k) < static_cast<std::size_t>(kKeyCount) && st().keyHeld[at(k)];
}
bool Input::keyPressed(Key k) {
    return at(k) < static_cast<std::size_t>(kKeyCount) && st().keyPressed[at(k)] && !st().keyClaimed[at(k)];
}
void Input::claimKey(Key k) {
    if (at(k) < static_cast<std::size_t>(kKeyCount)) st().keyClaimed[at(k)] = true;
}
// Only raises a flag that callers can ask for until the next beginFrame; keyHeld and keyPressed
// answer as before.
void Input::takeKeys() {
    st().keysTaken = true;
}
bool Input::keysTaken() {
    return st().keysTaken;
}
Vec2 Input::stick() {
    return st().stick;
}

void Input::pushControl(Control c, bool down) {
    pushKey(firstKey(c), down);
}
bool Input::controlHeld(Control c) {
    return anyKeyOf(c, [](Key k) { return keyHeld(k); });
}
bool Input::controlPressed(Control c) {
    return anyKeyOf(c, [](Key k) { return keyPressed(k); });
}
// Opposite keys cancel out, and the stick adds to them: left with the stick at 0.3 gives -0.7,
// right with 0.5 is capped at 1.
float Input::turn() {
    float keys = (controlHeld(Control::Right) ? 1.f : 0.f) - (controlHeld(Control::Left) ? 1.f : 0.f);
    return std::clamp(keys + st().stick.x, -1.f, 1.f);
}

// Drops queued events, held keys and claims alike; the listener is not part of State and stays
// set.
void Input::reset() {
    st() = State{};
}

bool Input::pointerDown() {
    return st().down && !st().claimed;
}
bool Input::pointerUp() {
    return st().up && !st().claimed;
}
bool Input::pointerHeld() {
    return st().held && !st().claimed;
}
Vec2 Input::pointerPosition() {
    return st().pos;
}
// The queued back event cannot be claimed, while Escape and PadB go through keyPressed and respect
// claimKey.
bool Input::backPressed() {
    return st().back || keyPressed(Key::Escape) || keyPressed(Key::PadB);
}
bool Input::rawPointerDown() {
    return st().down;
}
bool Input::rawPointerUp() {
    return st().up;
}
bool Input::rawPointerHeld() {
    return st().held;
}
bool Input::pointerMoved() {
    return st().moved;
}
bool Input::pointerPressedOutside() {
    return st().down && st().outsideDown;
}

void Input::claimPointer() {
    State& s = st();
    s.claimed = true;
    // beginFrame has already passed its own check for this frame's release, so without this the
    // claim would last until the next release.
    if (s.up) s.releaseClaimed = true;
}
bool Input::pointerClaimed() {
    return st().claimed;
}

} // namespace engine
