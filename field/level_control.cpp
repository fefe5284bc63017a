/*
 * Resets the process-wide level values and hands a status change to whichever holder is registered
 * as Current.
 */
#include "field/level_control.h"

#include "engine/core/log.h"

namespace field {

void LevelControl::resetShared() {
    // The registration goes too, so a controller has to set Current again before the field can use
    // it.
    Current = nullptr;
    score = 0;
    doubleScore = 1;
    colorsDict.clear();
    StopControl = false;
    lastBall = {};
    shots = 0;
}

void LevelStatus::setGameStatus(GameState v) {
    if (!Current) {
        engine::Log::warn("the game status is set to {} with no status holder in the scene",
                          gameStateName(v));
        return;
    }
    Current->changeStatus(v);
}

void LevelStatus::resetShared() {
    Current = nullptr;
    destoryScore = 50;
    fallingScore = 100;
    endScore = 200;
}

} // namespace field
