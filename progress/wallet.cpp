/*
 * Changes gold by a signed amount in both running totals, and sets lives through a reference,
 * saving the settings within the same call.
 */
#include "progress/wallet.h"

#include "engine/store/settings_store.h"
#include "progress/counters.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace progress {

void changeGold(int64_t amount) {
    MenuStar::Gems = addCounter(MenuStar::Gems, amount);
    // Each total stops at the limits by itself, so a difference between the two survives ordinary
    // changes.
    InitScript::Gems = addCounter(InitScript::Gems, amount);
    auto& store = engine::SettingsStore::instance();
    store.setInt(keys::Gems, MenuStar::Gems);
    store.save();
}

void storeLives(int32_t& lives, int32_t value) {
    lives = value;
    auto& store = engine::SettingsStore::instance();
    store.setInt(keys::Lifes, lives);
    store.save();
}

} // namespace progress
