/*
 * Turns events pushed from outside into input state that holds still for one frame. Pushed events
 * wait in queues until beginFrame() moves them into the flags that the query functions read, so it
 * has to run before the frame's game code. A claim hides the pointer from the plain queries, while
 * the raw ones still see it, and lasts through the frame of the release.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int kControls = 4;
constexpr float kStickDeadZone = 0.2f;

struct State {
    std::vector<PointerEvent> queue;
    std::vector<std::pair<Input::Control, bool>> controlQueue;
    bool controlHeld[kControls] = {};
    bool controlPressed[kControls] = {};
    float stick = 0, stickQueued = 0;
    int backQueued = 0;
    bool down = false, up = false, held = false, back = false;
    bool claimed = false;
    bool releaseClaimed = false; // the claim lasts through the frame of the release
    Vec2 pos{};
};
State& st() {
    static State s;
    return s;
}
} // namespace

void Input::push(PointerEvent e) {
    st().queue.push_back(e);
    if (listener) {
        using K = OutsideEvent::Kind;
        K k = e.kind == PointerEvent::Kind::Down ? K::Down
              : e.kind == PointerEvent::Kind::Up ? K::Up
                                                 : K::Move;
        listener({k, e.position});
    }
}
void Input::pushBack() {
    ++st().backQueued;
    if (listener) listener({OutsideEvent::Kind::Back});
}

void Input::beginFrame() {
    State& s = st();
    if (s.releaseClaimed) {
        s.claimed = false;
        s.releaseClaimed = false;
    }
    s.down = s.up = false;
    s.back = s.backQueued > 0;
    s.backQueued = 0;
    // A press and its release in the same frame both show; a second press waits a frame.
    std::size_t used = 0;
    // With Down, Up, Down in the queue, the first two are used now; the second Down stops the loop
    // and leads the next frame.
    for (; used < s.queue.size(); ++used) {
        const PointerEvent& e = s.queue[used];
        if (e.kind == PointerEvent::Kind::Down) {
            if (s.down || s.up) break;
            s.down = s.held = true;
        } else if (e.kind == PointerEvent::Kind::Up) {
            if (s.up) break;
            // It still leaves the queue, but does not move the position.
            if (!s.held) continue; // a release without a press
            s.up = true;
            s.held = false;
        }
        s.pos = e.position;
    }
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<long>(used));
    // A claim made before this release must still cover this frame; the next beginFrame() ends it.
    if (s.up && s.claimed) s.releaseClaimed = true;
    for (bool& p : s.controlPressed) p = false;
    for (auto [c, down] : s.controlQueue) {
        auto i = static_cast<std::size_t>(c);
        // Only a change from up to down counts, so a repeated down does not. A tap within one
        // frame gives pressed without held.
        if (down && !s.controlHeld[i]) s.controlPressed[i] = true;
        s.controlHeld[i] = down;
    }
    s.controlQueue.clear();
    s.stick = s.stickQueued;
}

void Input::pushControl(Control c, bool down) {
    st().controlQueue.emplace_back(c, down);
}
void Input::setStick(float x) {
    // Not-a-number and infinity become 0, as do values inside the dead zone; 0.5 stays 0.5 and 3
    // becomes 1.
    st().stickQueued = std::isfinite(x) && std::fabs(x) >= kStickDeadZone ? std::clamp(x, -1.f, 1.f) : 0.f;
}
bool Input::controlHeld(Control c) {
    return st().controlHeld[static_cast<std::size_t>(c)];
}
bool Input::controlPressed(Control c) {
    return st().controlPressed[static_cast<std::size_t>(c)];
}
float Input::turn() {
    float keys = (controlHeld(Control::Right) ? 1.f : 0.f) - (controlHeld(Control::Left) ? 1.f : 0.f);
    return std::clamp(keys + st().stick, -1.f, 1.f);
}

void Input::reset() {
    // The listener is not part of State and stays set.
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
bool Input::backPressed() {
    return st().back;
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

void Input::claimPointer() {
    State& s = st();
    s.claimed = true;
    // beginFrame() has already passed its own check this frame, so without this the claim would
    // also hide the next press.
    if (s.up) s.releaseClaimed = true;
}
bool Input::pointerClaimed() {
    return st().claimed;
}

} // namespace engine
