/*
 * Holds the status of the level and ties timed work to its changes. Entering GameOver, Win or
 * WaitAfterClose starts a delayed call or a coroutine on this behaviour, and that work may later
 * set the status again or open a window. The holder publishes itself through two static pointers,
 * taken at scene start and given up on destruction.
 */
#include "play/game_play.h"

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "field/ball.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/sound.h"
#include "play/mainscript.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "progress/wallet.h"

namespace play {

using namespace field;
using engine::GameObject;

void GamePlay::changeStatus(GameState v) {
    // Setting the current status again does nothing, so a repeated GameOver queues no second loss
    // sequence. WaitAfterClose is the exception: its wait starts afresh, and one second counts
    // from the latest request.
    if (v == gameStatus) {
        if (v == GameState::WaitAfterClose) {
            stopCoroutine(waitId_);
            waitId_ = startCoroutine(waitAfterClose());
        }
        return;
    }
    switch (v) {
    case GameState::GameOver:
        invoke([this] { loseAction(); }, 0.6);
        break;
    case GameState::Win:
        // The flag outlives the status, so a Win set again after another status does not run the
        // sequence twice.
        if (!winStarted) {
            winStarted = true;
            engine::Log::debug("level won");
            startCoroutine(WinAction());
        }
        break;
    case GameState::WaitAfterClose:
        stopCoroutine(waitId_);
        waitId_ = startCoroutine(waitAfterClose());
        break;
    default:
        break;
    }
    gameStatus = v;
}

bool GamePlay::openWindow(std::string_view name) {
    if (!engine::Engine::get().hasActiveScene()) return false;
    GameObject* canvas = engine::currentScene().find("Canvas");
    GameObject* window = canvas ? canvas->findChild(name) : nullptr;
    if (!window) {
        engine::Log::warn("the scene has no window \"{}\" under \"Canvas\"", name);
        return false;
    }
    window->setActive(true);
    return true;
}

engine::Task GamePlay::waitAfterClose() {
    co_await engine::waitSeconds(1);
    setGameStatus(GameState::Playing);
}

// ---- Scene start ----

void GamePlay::awake() {
    Instance = this;
    LevelStatus::Current = this;
}

void GamePlay::start() {
    Instance = this;
    LevelStatus::Current = this;
    float volume = static_cast<float>(progress::readInt(progress::keys::Music));
    engine::Scene& scene = gameObject().scene();
    for (const char* name : {"Music", "SoundBase"})
        if (GameObject* o = scene.find(name))
            if (auto* source = o->getComponent<engine::AudioSource>()) source->setVolume(volume);
    // The level-2 guide buys a colour ball and a fire ball: it must be able to pay for them.
    if (progress::MenuStar::guideShowL2 && progress::MenuStar::Gems < 500) {
        // With 120 gold, 380 is added to make 500, enough for both boosts at 150 + 280 = 430.
        progress::changeGold(500 - int64_t{progress::MenuStar::Gems});
    }
}

void GamePlay::onDestroy() {
    // Another holder may already have taken the pointer; only a pointer to this one is cleared.
    if (Instance == this) Instance = nullptr;
    if (LevelStatus::Current == this) LevelStatus::Current = nullptr;
}

void GamePlay::resetStatics() {
    Instance = nullptr;
    endPlayAgain = isNewGuanka = mapContinueGame = false;
    logEvent = nullptr;
}

} // namespace play
