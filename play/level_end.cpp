// The two level-end sequences of the status holder: the win and the loss.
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
#include "play/windows.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using namespace field;
using engine::GameObject;

namespace {

// A ball that is not yet falling or bursting starts its fall; the centre ball of a Rounded
// level flies away on its own.
void startFall(GameObject* o) {
    ball* b = ball::of(o);
    if (!b || b->falling || b->Destroyed() || o->pendingDestroy() || o->tag() == "centerball") return;
    b->StartFall();
}

} // namespace

// ---- The win ----

engine::Task GamePlay::WinAction() {
    engine::Scene& scene = gameObject().scene();
    winStarted = true;
    if (GameObject* music = scene.find("Music")) music->setActive(false);
    Sound::play(engine::clips::kWinSound);
    if (LevelData::mode == ModeGame::Vertical) {
        if (GameObject* pots = scene.find("CanvasPots"))
            if (GameObject* black = pots->findChild("Black")) black->setActive(false);
        co_await engine::waitSeconds(0.5);
    }

    for (GameObject* o : scene.findAllWithTag("Ball")) startFall(o);
    BallList field;
    if (GameObject* container = scene.find("-Ball")) {
        auto children = container->transform().children();
        for (GameObject* child : children) {
            if (!ball::of(child)) continue;
            field.emplace_back(child);
            startFall(child);
        }
    }

    // Every move left becomes a bonus ball, one per frame as the launcher refills.
    double lastBonus = engine::Time::time;
    while (LevelData::LimitAmount() > 0) {
        mainscript* ms = mainscript::Instance;
        Grid* cat = ms ? ms->catapult() : nullptr;
        if (GameObject* b = cat ? cat->Busy() : nullptr) {
            ball* bb = ball::of(b);
            cat->busy.reset();
            // A ball that already fell (a boosted ball tagged "Ball") only leaves the box.
            if (bb && !bb->falling && !bb->Destroyed()) {
                LevelData::setLimitAmount(LevelData::LimitAmount() - 1);
                if (GameObject* container = ms->Balls.get())
                    b->transform().setParent(&container->transform(), true);
                b->setTag("Ball");
                bb->PushBallAFterWin();
                ++bonusBalls;
                lastBonus = engine::Time::time;
            }
        } else if (engine::Time::time - lastBonus > 3) {
            engine::Log::warn("the launcher gives no bonus ball; {} moves are dropped",
                              static_cast<int>(LevelData::LimitAmount()));
            LevelData::setLimitAmount(0);
            break;
        }
        co_await engine::nextFrame();
    }

    // The field as it was, and any shot that came to rest since the win.
    if (GameObject* container = scene.find("-Ball")) {
        auto children = container->transform().children();
        for (GameObject* child : children)
            if (child->tag() != "Ball" && !contains(field, child)) field.emplace_back(child);
    }
    for (auto& r : field) startFall(r.get());
    co_await engine::waitSeconds(2);

    double waitStart = engine::Time::time;
    while (scene.findWithTag("Ball")) {
        if (engine::Time::time - waitStart > kFallWaitLimit) {
            engine::Log::warn(
                "balls tagged \"Ball\" are still on the field after {} s; the level ends anyway",
                kFallWaitLimit);
            break;
        }
        co_await engine::waitSeconds(0.1);
    }

    Sound::play(engine::clips::kAplauds);
    recordWin();
    co_await engine::waitSeconds(0.5);

    mainscript* ms = mainscript::Instance;
    int n = ms ? ms->currentLevel : 1;
    auto& store = engine::SettingsStore::instance();
    progress::MenuStar* app = progress::MenuStar::Instance;
    int32_t maxLevel = app ? app->maxLevel : progress::readInt(progress::keys::maxLevel);
    if (maxLevel < n) {
        store.setInt(progress::keys::maxLevel, n);
        store.save();
        if (app) app->maxLevel = n;
        isNewGuanka = true;
    } else {
        isNewGuanka = false;
    }

    openWindow(progress::MenuStar::shouMoney ? kMoneyWindow : kGoldWindow);

    if (n == 2 && progress::MenuStar::showScoreMark == 1) {
        progress::MenuStar::showScoreMark = 0;
        if (logEvent) logEvent("_levelplay_win_0002");
    }
}

// Stars and score of the level are stored only when they beat what is stored.
void GamePlay::recordWin() {
    mainscript* ms = mainscript::Instance;
    if (!ms) return;
    int n = ms->currentLevel;
    auto& store = engine::SettingsStore::instance();
    std::string starsKey = progress::keys::starsCount(n);
    std::string scoreKey = progress::keys::score(n);
    bool changed = false;
    if (store.getInt(starsKey) < ms->stars) {
        store.setInt(starsKey, ms->stars);
        changed = true;
    }
    if (store.getInt(scoreKey) < mainscript::score) {
        store.setInt(scoreKey, mainscript::score);
        changed = true;
    }
    if (changed) store.save();
}

// ---- The loss ----

// The loss is checked again: an emptied field still wins, and moves added meanwhile
// cancel the out-of-moves window.
void GamePlay::loseAction() {
    Sound::play(engine::clips::kOutOfMoves);
    GameObject* balls = gameObject().scene().find("-Ball");
    if (balls && balls->transform().childCount() == 0) {
        setGameStatus(GameState::Win);
        return;
    }
    if (LevelData::LimitAmount() <= 0) {
        engine::Log::debug("level lost: no moves left");
        openWindow(kOutOfMovesWindow);
    }
}

} // namespace play
