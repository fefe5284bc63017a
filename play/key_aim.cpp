/*
 * Turns key and pad input into pointer events. Each frame update first sends a release owed from
 * the frame before, then reads the controls and pushes events at the point that aimPoint computes
 * from angle_. While aiming_ is set a Down is held open, so turning sends Move and shooting sends
 * Up.
 */
#include "play/key_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "field/level_control.h"

namespace play {

using engine::Input;
using engine::PointerEvent;
using engine::Vec2;

Vec2 KeyAim::aimPoint() const {
    engine::Camera* cam = engine::Camera::main();
    // At angle 0 the point lies 500 straight above the origin; at 30 it is offset by about (250,
    // -433).
    Vec2 origin = cam ? cam->worldToScreen(transform().position().xy()) : Vec2{Input::kScreenWidth / 2, 1100};
    float a = angle_ * engine::kDeg2Rad;
    // Screen y grows downwards: straight up is -y.
    return origin + Vec2{std::sin(a), -std::cos(a)} * kReach;
}

void KeyAim::update() {
    if (swapRelease_) {
        Input::push({PointerEvent::Kind::Up, swapAt_});
        swapRelease_ = false;
    }
    if (releaseNext_) {
        Input::push({PointerEvent::Kind::Up, aimPoint()});
        releaseNext_ = false;
        return;
    }
    field::LevelControl* ms = field::LevelControl::Current;
    bool blocked = (ms && ms->hasMask) || field::LevelControl::StopControl;

    // Swapping waits until no aim is held, because its Down would otherwise land inside the open
    // press.
    if (Input::controlPressed(Input::Control::Swap) && !aiming_ && !blocked && Input::locateByName)
        if (auto at = Input::locateByName("Change")) {
            Input::push({PointerEvent::Kind::Down, *at});
            swapAt_ = *at;
            swapRelease_ = true;
            return;
        }
    if (blocked) return; // a window is up (the game takes no shot then) or the level is over

    float turn = Input::turn();
    if (turn != 0) {
        // At full turn a 0.02 s frame adds 60 * 0.02 = 1.2 degrees.
        angle_ = std::clamp(angle_ + turn * kTurnSpeed * engine::Time::deltaTime, -kMaxAngle, kMaxAngle);
        if (!aiming_) {
            Input::push({PointerEvent::Kind::Down, aimPoint()});
            aiming_ = true;
        } else {
            Input::push({PointerEvent::Kind::Move, aimPoint()});
        }
    }
    if (Input::controlPressed(Input::Control::Shoot)) {
        if (aiming_) {
            Input::push({PointerEvent::Kind::Up, aimPoint()});
            aiming_ = false;
        } else {
            Input::push({PointerEvent::Kind::Down, aimPoint()});
            releaseNext_ = true;
        }
    }
}

void KeyAim::onDisable() {
    aiming_ = releaseNext_ = swapRelease_ = false;
}

} // namespace play
