#include "progress/menu_star.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "progress/init_script.h"
#include "progress/keys.h"

namespace progress {

namespace {
engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}
void writeLifes() {
    store().setInt(keys::Lifes, MenuStar::Lifes);
    store().save();
}
} // namespace

void MenuStar::AddLife(int count) {
    Lifes += count;
    if (Lifes > CapOfLife) Lifes = CapOfLife;
    writeLifes();
}

void MenuStar::SpendLife(int count) {
    if (Lifes <= 0) return;
    Lifes = std::max(0, Lifes - count);
    writeLifes();
}

void MenuStar::RestoreLifes() {
    Lifes = CapOfLife;
    writeLifes();
}

void MenuStar::saveLanguage(int index) {
    languageIndex = index;
    store().setInt(keys::Language, index);
    store().save();
}

void MenuStar::loadStored() {
    auto& s = store();
    if (readInt(keys::Lauched) != 1) {
        FirstTime = true;
        s.setInt(keys::Lauched, 1);
        s.setInt(keys::Gems, readInt(keys::Gems));
        s.setInt(keys::Lifes, 20);
        s.setInt(keys::Music, 1);
        s.setInt(keys::Sound, 1);
        s.save();
    }
    Gems = readInt(keys::Gems);
    Lifes = readInt(keys::Lifes);
    RestLifeTimer = readFloat(keys::RestLifeTimer);
    DateOfExit = readString(keys::DateOfExit);
    languageIndex = readInt(keys::Language);
    if (readInt(keys::guideShowL1) == 0) guideShowL1 = true; // never cleared here
}

void MenuStar::storeOnLeave(bool paused, bool includeExitTime) {
    auto& s = store();
    if (includeExitTime) {
        DateOfExit = dateTimeText(Clock::now());
        s.setString(keys::DateOfExit, DateOfExit);
    }
    // Going to the background keeps a stopped timer out of the store; leaving writes it.
    if (!paused || RestLifeTimer > 0) s.setFloat(keys::RestLifeTimer, RestLifeTimer);
    s.setInt(keys::Lifes, Lifes);
    s.save();
}

void MenuStar::resetStatics() {
    Instance = nullptr;
    Gems = Lifes = 0;
    CapOfLife = 5;
    RestLifeTimer = 0;
    DateOfExit.clear();
    DateOfRestLife.reset();
    timeForReps.clear();
    FirstTime = false;
    shouMoney = false;
    guideShowL1 = guideShowL2 = false;
    guideShowL2Step = 1;
    showScoreMark = 0;
    languageIndex = 3;
}

void resetProcessState() {
    MenuStar::resetStatics();
    InitScript::resetStatics();
    InitScript::applyBoost = nullptr;
}

void MenuStar::awake() {
    Instance = this;
    loadStored();
    maxLevel = readInt(keys::maxLevel);
}

// Leaving a scene: the exit time is kept only outside the game scene, whose regeneration
// counter is not running.
void MenuStar::onDisable() {
    storeOnLeave(false, gameObject().scene().name() != "game");
}

void MenuStar::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuStar::onApplicationPause(bool paused) {
    if (paused) storeOnLeave(true, true);
}

} // namespace progress
