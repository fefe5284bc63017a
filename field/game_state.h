#pragma once
#include <cstdint>
#include <string_view>

namespace field {

// The status of the level being played.
enum class GameState : int32_t {
    Playing = 0,
    Highscore = 1,
    GameOver = 2,
    Pause = 3,
    Win = 4,
    WaitForPopup = 5,
    WaitAfterClose = 6,
    BlockedGame = 7, // from scene start until the field's opening scroll ends
    Tutorial = 8,
    PreTutorial = 9,
    WaitForTarget2 = 10, // the centre-ball check of a Rounded level
};

constexpr std::string_view gameStateName(GameState s) {
    switch (s) {
    case GameState::Playing:
        return "Playing";
    case GameState::Highscore:
        return "Highscore";
    case GameState::GameOver:
        return "GameOver";
    case GameState::Pause:
        return "Pause";
    case GameState::Win:
        return "Win";
    case GameState::WaitForPopup:
        return "WaitForPopup";
    case GameState::WaitAfterClose:
        return "WaitAfterClose";
    case GameState::BlockedGame:
        return "BlockedGame";
    case GameState::Tutorial:
        return "Tutorial";
    case GameState::PreTutorial:
        return "PreTutorial";
    case GameState::WaitForTarget2:
        return "WaitForTarget2";
    }
    return "Unknown";
}

} // namespace field
