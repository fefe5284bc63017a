/*
 * Keeps the game scene's own copies of gold, lives and boost counts, and writes changes back to
 * the settings store. awake copies the values MenuStar holds at that moment, so MenuStar has to
 * load first. Gold changes go through changeGold and lives through storeLives, while the boost
 * fields are read back from their stored keys after each change.
 */
#include "progress/init_script.h"
#include "progress/counters.h"

#include <algorithm>

#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "progress/level_selected.h"
#include "progress/menu_star.h"
#include "progress/wallet.h"

namespace progress {

namespace {
engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}
} // namespace

void InitScript::awake() {
    Instance = this;
    RestLifeTimer = readFloat(keys::RestLifeTimer);
    DateOfExit = MenuStar::DateOfExit;
    Gems = MenuStar::Gems;
    Lifes = MenuStar::Lifes;
    if (setVolumes)
        setVolumes(static_cast<float>(readInt(keys::Music)), static_cast<float>(readInt(keys::Sound)));
    ReloadBoosts();
}

void InitScript::onEnable() {
    // The handler captures this, so onDisable has to unsubscribe it before the object goes away.
    subscription_ = LevelSelected::subscribe([this](int level) { OnLevelClicked(level); });
}

void InitScript::onDisable() {
    LevelSelected::unsubscribe(subscription_);
    // Ids start at 1, so 0 matches no handler and a repeated onDisable removes nothing.
    subscription_ = 0;
}

void InitScript::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void InitScript::onApplicationFocus(bool) {
    if (restartMusic) restartMusic();
}

void InitScript::ReloadBoosts() {
    FiveBallsBoost = readInt(keys::FiveBallsBoost);
    ColorBallBoost = readInt(keys::ColorBallBoost);
    FireBallBoost = readInt(keys::FireBallBoost);
}

void InitScript::SpendGems(int count) {
    if (playEffect) playEffect("coins");
    // Widened before the sign flips, so even the lowest int can be negated without overflow.
    changeGold(-int64_t{count});
}

void InitScript::BuyBoost(BoostType type, int count, int price) {
    SpendGems(price);
    if (type != BoostType::FiveBallsBoost) {
        store().setInt(boostKey(type), count);
        store().save();
    }
    ReloadBoosts();
}

void InitScript::SpendBoost(BoostType type) {
    BoostActivated = true;
    if (applyBoost) applyBoost(type);
    store().setInt(boostKey(type), addCounter(readInt(boostKey(type)), -1));
    store().save();
    ReloadBoosts();
}

int32_t InitScript::GetLife() {
    if (Lifes > CapOfLife) storeLives(Lifes, CapOfLife);
    return Lifes;
}

void InitScript::SpendLife(int count) {
    if (Lifes < 1) return;
    // Spending 5 of 2 lives gives -3, which is stored as 0.
    storeLives(Lifes, std::max(0, addCounter(Lifes, -int64_t{count})));
}

void InitScript::OnLevelClicked(int level) {
    if (targetOfLevel) currentTarget = targetOfLevel(level);
}

void InitScript::resetStatics() {
    Instance = nullptr;
    Gems = Lifes = 0;
    CapOfLife = 20;
    RestLifeTimer = 0;
    DateOfExit.clear();
}

} // namespace progress
