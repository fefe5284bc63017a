/*
 * Holds the status of the running level and starts what a change of status brings with it. Callers
 * use the static functions, which work on the holder registered by awake(); without one, reads
 * give Playing and writes are dropped with a warning. A loss is decided only after a delay, when
 * loseAction looks at the field and the moves again.
 */
#include "field/game_play.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "field/level_data.h"
#include "field/sound.h"

namespace field {

GameState GamePlay::GameStatus() {
    return Instance ? Instance->gameStatus : GameState::Playing;
}

void GamePlay::setGameStatus(GameState v) {
    GamePlay* g = Instance;
    if (!g) {
        engine::Log::warn("the game status is set to {} with no status holder in the scene",
                          gameStateName(v));
        return;
    }
    if (v == g->gameStatus) {
        // Setting this status again restarts the one-second wait, so Playing comes one second
        // after the last call.
        if (v == GameState::WaitAfterClose) {
            g->stopCoroutine(g->waitId_);
            g->waitId_ = g->startCoroutine(g->waitAfterClose());
        }
        return;
    }
    switch (v) {
    case GameState::GameOver:
        g->invoke([g] { g->loseAction(); }, 0.6);
        break;
    case GameState::Win:
        // The flag outlives the status: going from Win to Playing and back to Win does not run the
        // sequence twice.
        if (!g->winStarted) {
            g->winStarted = true;
            engine::Log::debug("level won");
            if (winSequence) winSequence();
        }
        break;
    case GameState::WaitAfterClose:
        g->stopCoroutine(g->waitId_);
        g->waitId_ = g->startCoroutine(g->waitAfterClose());
        break;
    default:
        break;
    }
    // Stored last, so winSequence still reads the old status, and a status it set itself would be
    // overwritten here.
    g->gameStatus = v;
}

engine::Task GamePlay::waitAfterClose() {
    co_await engine::waitSeconds(1);
    setGameStatus(GameState::Playing);
}

// The loss is checked again: an emptied field still wins, and moves added meanwhile
// cancel the lost-level window.
void GamePlay::loseAction() {
    Sound::play("OutOfMoves");
    engine::GameObject* balls = gameObject().scene().find("-Ball");
    if (balls && balls->transform().childCount() == 0) {
        setGameStatus(GameState::Win);
        return;
    }
    if (LevelData::LimitAmount() <= 0) {
        engine::Log::debug("level lost: no moves left");
        if (lossWindow) lossWindow();
    }
}

void GamePlay::awake() {
    Instance = this;
}

void GamePlay::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GamePlay::resetStatics() {
    Instance = nullptr;
    endPlayAgain = isNewGuanka = false;
    destoryScore = 50;
    fallingScore = 100;
    endScore = 200;
}

} // namespace field
