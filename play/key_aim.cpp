#include "play/key_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/level_control.h"

namespace play {

using engine::Input;
using engine::PointerEvent;
using engine::Vec2;

// The aim point lies on a circle around the launcher, as high as the band a release fires in
// reaches straight up.
float KeyAim::reach() const {
    float y = transform().position().y;
    return std::max(1.f, field::ball::kPointerTop - kMargin - y);
}

float KeyAim::maxAngle() const {
    float y = transform().position().y;
    // Lower than the fire line a release fires nothing.
    float c = (field::ball::kFireLine + kMargin - y) / reach();
    if (c <= 0) return kMaxAngle;
    if (c >= 1) return 0;
    return std::min(kMaxAngle, std::acos(c) * engine::kRad2Deg);
}

Vec2 KeyAim::aimPoint() const {
    float a = angle_ * engine::kDeg2Rad;
    Vec2 world = transform().position().xy() + Vec2{std::sin(a), std::cos(a)} * reach();
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->worldToScreen(world) : Vec2{Input::kScreenWidth / 2, 1100};
}

void KeyAim::turnBy(float degrees) {
    float limit = maxAngle();
    angle_ = std::clamp(angle_ + degrees, -limit, limit);
}

void KeyAim::update() {
    if (swapRelease_) {
        Input::pushOwn({PointerEvent::Kind::Up, swapAt_});
        swapRelease_ = false;
    }
    if (releaseNext_) {
        Input::pushOwn({PointerEvent::Kind::Up, aimPoint()});
        releaseNext_ = false;
        return;
    }
    field::LevelControl* ms = field::LevelControl::Current;
    // A window is up (the game takes no shot then), the level is over, or the keys are moving
    // the focus over the head-up display.
    bool blocked = (ms && ms->hasMask) || field::LevelControl::StopControl || Input::keysTaken();

    if (Input::controlPressed(Input::Control::Swap) && !aiming_ && !blocked && Input::locateByName)
        if (auto at = Input::locateByName("Change")) {
            Input::pushOwn({PointerEvent::Kind::Down, *at});
            swapAt_ = *at;
            swapRelease_ = true;
            return;
        }
    if (blocked) {
        held_ = 0;
        return;
    }

    const float before = angle_;
    const bool left = Input::controlPressed(Input::Control::Left);
    const bool right = Input::controlPressed(Input::Control::Right);
    const float keys = (Input::controlHeld(Input::Control::Right) ? 1.f : 0.f) -
                       (Input::controlHeld(Input::Control::Left) ? 1.f : 0.f);
    if (left != right) { // a press turns a fine step at once, even one let go in the same frame
        turnBy(right ? kTapStep : -kTapStep);
        held_ = 0;
    } else if (keys != 0) {
        held_ += engine::Time::deltaTime;
        if (held_ > kHoldDelay)
            turnBy(keys * std::min(kTopSpeed, kStartSpeed + kSpeedUp * (held_ - kHoldDelay)) *
                   engine::Time::deltaTime);
    } else {
        held_ = 0;
    }
    // The stick: its lean sets the speed, a little lean for fine aiming.
    float lean = Input::stick().x;
    if (lean != 0 && keys == 0) turnBy(lean * std::fabs(lean) * kTopSpeed * engine::Time::deltaTime);

    if (angle_ != before || left || right || keys != 0 || lean != 0) {
        Input::pushOwn({aiming_ ? PointerEvent::Kind::Move : PointerEvent::Kind::Down, aimPoint()});
        aiming_ = true;
    }
    if (Input::controlPressed(Input::Control::Shoot)) {
        if (aiming_) {
            Input::pushOwn({PointerEvent::Kind::Up, aimPoint()});
            aiming_ = false;
        } else {
            Input::pushOwn({PointerEvent::Kind::Down, aimPoint()});
            releaseNext_ = true;
        }
    }
}

void KeyAim::onDisable() {
    aiming_ = releaseNext_ = swapRelease_ = false;
    held_ = 0;
}

} // namespace play
