/*
 * Turns the field after a hit. Rotate derives a wanted angle from the launcher, the ball and the
 * field's centre, and update eases towards it frame by frame.
 */
#include "field/lock_level_rounded.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "field/level_control.h"
#include "field/sound.h"

namespace field {

void LockLevelRounded::awake() {
    Instance = this;
    startPosition = transform().position();
    wantedRotation.reset();
}

void LockLevelRounded::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

float LockLevelRounded::turnFor(engine::Vec2 launcher, engine::Vec2 ballPos, engine::Vec2 field) {
    engine::Vec2 a = launcher - ballPos;
    engine::Vec2 b = ballPos - field;
    float la = a.length(), lb = b.length();
    if (la < 1e-5f || lb < 1e-5f) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    float cosine = std::clamp(engine::Vec2::dot(a, b) / (la * lb), -1.f, 1.f);
    // A quarter of the angle: launcher (0, -5), ball (1, 0) and field (0, 0) give about 101.3
    // degrees, so a turn of about -25.3.
    float turn = std::acos(cosine) * engine::kRad2Deg / 4;
    return field.x < ballPos.x ? -turn : turn;
}

void LockLevelRounded::Rotate(engine::Vec3, engine::Vec3 ballPosition) {
    LevelControl* control = LevelControl::Current;
    engine::GameObject* box = control ? control->boxCatapult.get() : nullptr;
    engine::Vec2 launcher = box ? box->transform().position().xy() : engine::Vec2{0, -5};
    wantedRotation =
        transform().rotation() + turnFor(launcher, ballPosition.xy(), transform().position().xy());
    Sound::play("creak");
}

void LockLevelRounded::update() {
    if (!wantedRotation) return;
    float current = transform().rotation();
    // Takes the short way round: from 10 to 350 is -20, not 340.
    float diff = std::remainder(*wantedRotation - current, 360.f);
    if (std::fabs(diff) < 1e-4f) return;
    // The cap keeps a frame longer than a second from overshooting.
    transform().setRotation(current + diff * std::min(1.f, engine::Time::deltaTime));
}

} // namespace field
