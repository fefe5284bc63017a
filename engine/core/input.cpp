#include "engine/core/input.h"

namespace engine {
namespace {
struct State {
    std::vector<PointerEvent> queue;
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
}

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
    if (s.up) s.releaseClaimed = true;
}
bool Input::pointerClaimed() {
    return st().claimed;
}

} // namespace engine
