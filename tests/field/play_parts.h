#pragma once
// The game scene with the pots, the critters and the aim line, whether or not the scene
// builder already adds them.
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "field/pots_critters.h"
#include "play/aim_line.h"
#include "scenes/scenes.h"

namespace test {

inline void registerGameWithPlayParts() {
    engine::Engine::get().registerScene("game", [](engine::Scene& s) {
        scenes::buildGame(s);
        if (!s.find("Pot1")) field::buildPotsAndCritters(s);
        if (!s.find("AimLine")) play::buildAimLine(s);
    });
}

} // namespace test
