/*
 * Carries out presses of the boost, swap, shop, start-page, settings and info buttons. A boost
 * press passes its gates in order: the level-2 guide, which may swallow it, then the Playing
 * status and the inventory; colour and fire boosts also need a ball at rest that lacks the boost.
 * What gets through spends a unit from stock, or buys one with gems and spends it at once, or
 * opens the gold shop when gems fall short. The handlers share the guide state and gems in
 * MenuStar and the stock in InitScript.
 */
#include "play/button_handlers.h"

#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "field/ball.h"
#include "field/color_ball_script.h"
#include "field/grid.h"
#include "field/sound.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "play/windows.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using engine::GameObject;
using field::GameState;
using progress::BoostType;
using progress::InitScript;
using progress::MenuStar;

namespace {

// With no mainscript the flag is cleared here directly; left set, it would make the next boost
// press count as a guide press again.
void endGuide() {
    if (play::mainscript* ms = play::mainscript::Instance)
        ms->stopGuideAnimation();
    else
        MenuStar::guideShowL2 = false;
}

int32_t stockOf(const InitScript& inv, BoostType type) {
    switch (type) {
    case BoostType::FiveBallsBoost:
        return inv.FiveBallsBoost;
    case BoostType::ColorBallBoost:
        return inv.ColorBallBoost;
    case BoostType::FireBallBoost:
        return inv.FireBallBoost;
    }
    return 0;
}

// Null is a normal result, logged as a warning, so each caller must test it before use.
InitScript* inventory() {
    if (!InitScript::Instance) engine::Log::warn("a boost was asked for with no inventory in the scene");
    return InitScript::Instance;
}

// The ball a colour or fire boost would go to, or null when the launcher holds none at rest.
field::ball* loadedBall() {
    play::mainscript* ms = play::mainscript::Instance;
    field::Grid* cat = ms ? ms->catapult() : nullptr;
    field::ball* b = field::ball::of(cat ? cat->Busy() : nullptr);
    // The launcher can still hold a ball that is already fired, so being held is not enough: both
    // flight flags must be clear.
    return b && !b->setTarget && !b->launched ? b : nullptr;
}

// Fire has its own flag, but the colour boost is recognised only by the ball's current picture, so
// changing that entry of sprites changes this test. Every type other than fire is treated as
// colour. A ball with no sprite or no ColorBallScript counts as not carrying it.
bool carries(const field::ball& b, BoostType type) {
    if (type == BoostType::FireBallBoost) return b.fireBall;
    auto* colors = b.gameObject().getComponent<field::ColorBallScript>();
    return b.sprite() && colors &&
           b.sprite()->sprite() == colors->sprites[field::ColorBallScript::kColorBoostPicture];
}

} // namespace

int32_t AnimationManager::price(BoostType type) {
    switch (type) {
    case BoostType::FiveBallsBoost:
        return kFiveBallsPrice;
    case BoostType::ColorBallBoost:
        return kColorBallPrice;
    case BoostType::FireBallBoost:
        return kFireBallPrice;
    }
    return 0;
}

void AnimationManager::FiveBallsBoost() {
    if (MenuStar::guideShowL2) {
        endGuide();
        return;
    }
    // Tested after the guide, so a press can end the guide whatever the game status is.
    if (GamePlay::GameStatus() != GameState::Playing) return;
    InitScript* inv = inventory();
    if (!inv) return;
    clickSound();
    if (stockOf(*inv, BoostType::FiveBallsBoost) >= 1)
        inv->SpendBoost(BoostType::FiveBallsBoost);
    else
        BuyBoost(BoostType::FiveBallsBoost, kFiveBallsPrice);
}

void AnimationManager::ColorBallBoost() {
    ballBoost(BoostType::ColorBallBoost, 3);
}

void AnimationManager::FireBallBoost() {
    ballBoost(BoostType::FireBallBoost, 5);
}

void AnimationManager::ballBoost(BoostType type, int32_t guideStep) {
    // During the guide only the button of the current step works: at step 3 the colour button goes
    // on, while the fire button, which waits for step 5, ends the guide.
    if (MenuStar::guideShowL2 && MenuStar::guideShowL2Step != guideStep) {
        endGuide();
        return;
    }
    if (GamePlay::GameStatus() != GameState::Playing) return;
    InitScript* inv = inventory();
    if (!inv) return;
    // Nothing is spent on a boost that has no ball to go to, or that the ball already has.
    field::ball* target = loadedBall();
    if (!target || carries(*target, type)) return;
    // Played only after the checks, so a refused press stays silent.
    clickSound();
    if (stockOf(*inv, type) >= 1) {
        inv->SpendBoost(type);
        return;
    }
    BuyBoost(type, price(type));
    ++MenuStar::guideShowL2Step;
    if (play::mainscript* ms = play::mainscript::Instance) ms->guideAnimation();
}

void AnimationManager::BuyBoost(BoostType type, int32_t cost) {
    clickSound();
    InitScript* inv = inventory();
    if (!inv) return;
    // Gems equal to the cost are enough. When they fall short nothing is bought, and the boost
    // must be pressed again after the shop.
    if (MenuStar::Gems < cost) {
        BuyGems();
        return;
    }
    inv->BuyBoost(type, 1, cost);
    inv->SpendBoost(type);
}

void AnimationManager::BuyGems() {
    clickSound();
    GamePlay::openWindow(kGoldShopWindow);
}

void AnimationManager::Change(const engine::GameObject& pressed) {
    // The object's name is the key here: renaming the button stops the swap.
    if (pressed.name() != "Change") return;
    if (play::mainscript* ms = play::mainscript::Instance) ms->ChangeBoost();
}

// Grants the five moves at cost 0, without the gem check. FiveBallsBoost() cannot serve here,
// since it returns unless the status is already Playing.
void AnimationManager::ContinueAfterLoss() {
    InitScript* inv = inventory();
    if (!inv) return;
    inv->BuyBoost(BoostType::FiveBallsBoost, 1, 0);
    inv->SpendBoost(BoostType::FiveBallsBoost);
    GamePlay::setGameStatus(GameState::Playing);
}

// ---- The start page, the settings and the info buttons ----

// The start page's play button: the very first game goes straight into level 1 with the
// guide; every later one opens the map.
void AnimationManager::Play() {
    field::Sound::play(engine::clips::kClick);
    if (MenuStar::guideShowL1) {
        auto& store = engine::SettingsStore::instance();
        store.setInt(progress::keys::OpenLevel, 1);
        store.setInt(progress::keys::guideShowL1, 1);
        // loadScene is given only a scene name, so the level number travels through the store and
        // must be written before the load.
        store.save();
        engine::Engine::get().loadScene("game");
    } else {
        engine::Engine::get().loadScene("newMap");
    }
}

// The settings button: during the level-2 guide it only ends the guide.
void AnimationManager::ShowSettings(GameObject* window) {
    if (MenuStar::guideShowL2) {
        if (mainscript* ms = mainscript::Instance)
            ms->stopGuideAnimation();
        else
            MenuStar::guideShowL2 = false;
        return;
    }
    field::Sound::play(engine::clips::kClick);
    // The same button opens and closes the window; a null window gives only the click.
    if (window) window->setActive(!window->activeSelf());
}

void AnimationManager::Info() {
    const std::string& scene = engine::currentScene().name();
    showCanvasChild(scene == "map" || scene == "menu" ? kTutorialWindow : kPreTutorialWindow, true);
}

} // namespace play
