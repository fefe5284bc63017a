/*
 * Fills a text label each frame with a figure picked by the name of its object, reading level
 * data, the level controller, the inventory and stored progress afresh instead of caching them.
 * start finds the label and the resting scale that the later steps depend on; without a label,
 * update does nothing. The "Moves" label also raises the alert when moves run low during play. The
 * text helpers are static and fall back to defaults when a scene lacks the controller or the
 * inventory.
 */
#include "play/counter.h"

#include <algorithm>

#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "field/level_data.h"
#include "field/sound.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using field::LevelData;

// A count of 3 gives "3"; 0 or a negative count gives "+".
std::string Counter::GetPlus(int32_t count) {
    return count <= 0 ? "+" : std::to_string(count);
}

std::string Counter::targetText(int32_t target) {
    switch (target) {
    case static_cast<int32_t>(field::Target::Top):
        return "Clear the top";
    case static_cast<int32_t>(field::Target::Cherry):
        return "Rescue the Big Cherry Monster";
    default:
        return "";
    }
}

// On the map no level is loaded into play, so the choice held by the inventory counts, or 0
// without one. Elsewhere the mode's number is used directly as a target number, so the values of
// the two enums must stay in step.
int32_t Counter::currentTarget() {
    if (engine::Engine::get().hasActiveScene() && engine::currentScene().name() == "map")
        return progress::InitScript::Instance ? progress::InitScript::Instance->currentTarget : 0;
    return static_cast<int32_t>(LevelData::mode);
}

std::string Counter::GetTarget() {
    return targetText(currentTarget());
}

namespace {
// Vertical and Rounded have fixed goals and clamp the figure, so 8 reached still reads "6/6".
// Animals takes its total from the controller and is not clamped; without a controller it reads
// "0/0".
std::string targets() {
    int32_t reached = mainscript::Instance ? mainscript::Instance->TargetCounter1() : 0;
    switch (LevelData::mode) {
    case field::ModeGame::Vertical:
        return std::to_string(std::clamp(reached, 0, 6)) + "/6";
    case field::ModeGame::Rounded:
        return std::to_string(std::clamp(reached, 0, 1)) + "/1";
    case field::ModeGame::Animals:
        return std::to_string(reached) + "/" +
               std::to_string(mainscript::Instance ? mainscript::Instance->TotalTargets : 0);
    }
    return "";
}

// Takes a pointer to the member to read, so one null check serves all three boosts. With no
// inventory the count is 0, which GetPlus shows as "+".
int32_t boostCount(int32_t progress::InitScript::*count) {
    progress::InitScript* inv = progress::InitScript::Instance;
    return inv ? inv->*count : 0;
}
} // namespace

// Names are matched exactly. An unknown name yields an empty string, and update then blanks the
// label with it.
std::string Counter::textFor(const std::string& name) {
    using progress::InitScript;
    // The cast to int keeps decimals off the label.
    if (name == "Moves") return std::to_string(static_cast<int>(LevelData::LimitAmount()));
    if (name == "Scores" || name == "Score") return std::to_string(mainscript::score);
    // The level being played (a missing or broken stored number plays level 1).
    if (name == "Level")
        return std::to_string(mainscript::Instance ? mainscript::Instance->currentLevel
                                                   : progress::openLevel());
    if (name == "Target") return targets();
    if (name == "Lifes") return std::to_string(InitScript::Instance ? InitScript::Instance->GetLife() : 0);
    if (name == "Gems") return std::to_string(InitScript::Gems);
    if (name == "5BallsBoost") return GetPlus(boostCount(&InitScript::FiveBallsBoost));
    if (name == "ColorBallBoost") return GetPlus(boostCount(&InitScript::ColorBallBoost));
    if (name == "FireBallBoost") return GetPlus(boostCount(&InitScript::FireBallBoost));
    if (name == "TargetDescription") return GetTarget();
    // This is MenuStar's gold, the figure BuyBoost checks, whereas "Gems" above shows InitScript's
    // copy; whoever changes one must keep the other equal.
    if (name == "pageGoldText") return std::to_string(progress::MenuStar::Gems);
    return {};
}

void Counter::start() {
    label_ = gameObject().getComponent<engine::ui::Text>();
    // Taken before any pulse has changed the scale, so each pulse grows from the same size.
    restScale_ = transform().localScale();
    if (!label_) engine::Log::warn("the counter \"{}\" has no text label", gameObject().name());
}

void Counter::alert() {
    red_ = true; // it stays red, even when a continue adds moves
    if (label_) label_->color = alertColor;
    // alert is called every frame while moves are low; this check lets a running pulse finish and
    // keeps the sound to one per pulse. Resetting the scale first stops growth from adding up: a
    // resting scale of 0.8 peaks at 0.8 × 1.25 = 1.0 each time.
    if (pulsing()) return;
    transform().setLocalScale(restScale_);
    pulse_ = engine::Tween::scale(&gameObject(), restScale_ * pulseScale, pulseSeconds)
                 .ease(engine::Ease::InOutSine)
                 .loop(engine::LoopMode::PingPong, 2);
    field::Sound::play(engine::clips::kAlert);
}

void Counter::update() {
    if (!label_) return;
    const std::string& name = gameObject().name();
    label_->setText(textFor(name));
    // Five moves left alert, six do not. Outside Playing no new pulse starts, but one already
    // running is left to end by itself.
    if (name == "Moves" && LevelData::LimitAmount() <= kFewMoves &&
        play::GamePlay::GameStatus() == field::GameState::Playing)
        alert();
}

} // namespace play
