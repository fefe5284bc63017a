/*
 * Credits a won level as soon as the window starts, not when it is closed. start() works out the
 * gold and the money, keeps the resulting balance in saveMoneyValue and stores both through
 * multipleReward(). The player then leaves in one of two ways: a watched video adds more gold and
 * asks for the map at once, while dismissView() flies the coins and leaves the rest to a timed
 * coroutine.
 */
#include "rewards/money_window.h"
#include "progress/counters.h"

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "progress/money_list.h"
#include "progress/wallet.h"
#include "rewards/balance_display.h"
#include "rewards/reward_windows.h"

namespace rewards {

using bridge::EShowRewardADLocation;
using play::GamePlay;
using progress::MenuStar;

// Level i reads entry i - 1. An entry that does not parse counts as nothing, and levels past the
// end of the list add nothing, so a level beyond the list gives the sum of the whole list.
double englishTotal(int level) {
    MenuStar* app = MenuStar::Instance;
    if (!app) return 0;
    double sum = 0;
    const auto& list = app->englishList;
    for (int i = 1; i <= level && static_cast<std::size_t>(i) <= list.size(); ++i)
        if (auto v = progress::parseMoneyAmount(list[static_cast<std::size_t>(i - 1)])) sum += *v;
    return sum;
}

// Language 3 reads entry 2. An index outside the set gives an empty string, on which start()
// leaves the image unchanged.
const std::string& NewGameMoney::pictureFor(const std::vector<std::string>& first,
                                            const std::vector<std::string>& second,
                                            std::string_view rewardStr, int languageIndex) {
    static const std::string none;
    const auto& set = contains(rewardStr, "B") ? second : first;
    int i = languageIndex % 100 - 1;
    if (i < 0 || static_cast<std::size_t>(i) >= set.size()) return none;
    return set[static_cast<std::size_t>(i)];
}

void NewGameMoney::onEnable() {
    modalWindow(true);
    WindowFigures::opened(gameObject().name());
    setText(tapText, translate("Tap to continue"));
    if (engine::ui::Text* detail = detailText.get()) {
        detail->setText(translate("levels left to get more"));
        // The line appears under the same condition that makes start() credit money.
        detail->gameObject().setActive(GamePlay::isNewGuanka);
    }
    levelEndEvents();
}

void NewGameMoney::start() {
    int language = MenuStar::languageIndex;
    const std::string& picture =
        pictureFor(moneyCountry, moneyCountry2, progress::readString(progress::keys::rewardStr), language);
    if (engine::ui::Image* image = englishImage.get(); image && !picture.empty()) image->setSprite(picture);

    rewardInt = drawGoldReward();
    setText(goldText, goldLine(rewardInt));

    MenuStar* app = MenuStar::Instance;
    if (GamePlay::isNewGuanka) {
        moneyFloat = app ? static_cast<float>(app->moneyOfLevel(currentLevel())) : 0.f;
        setText(moneyText, moneyLine(moneyFloat));
    } else {
        moneyFloat = 0;
        setText(moneyText, translate("$") + "0");
    }
    // The balance is worked out once as a total, not as an increment: 12.50 plus 1.50 is kept as
    // 14.00, and storing it a second time still leaves 14.00. It must be set before
    // multipleReward() runs.
    saveMoneyValue = (app ? app->allMoney : progress::readFloat(progress::keys::allMoney)) + moneyFloat;
    WindowFigures::reward = rewardInt;
    WindowFigures::money = moneyFloat;
    multipleReward(1);
}

// A message box left active would make the next MessageBox::show() refuse its text, so it is
// hidden with the window.
void NewGameMoney::onDisable() {
    MessageBox{windView, windText}.hide();
    modalWindow(false);
    WindowFigures::closed(gameObject().name());
}

void NewGameMoney::multipleReward(int n) {
    // The money and the gold are saved together.
    engine::SettingsStore::instance().setFloat(progress::keys::allMoney, saveMoneyValue);
    // Gold is added, unlike the balance, so each call counts. The factor is widened first so that
    // the product is formed in 64 bits.
    progress::changeGold(int64_t{n} * rewardInt);
    if (moneyFloat != 0)
        if (auto* host = hostBridge())
            host->LogEventForTrackLuckBalance(50, static_cast<float>(englishTotal(currentLevel())));
}

void NewGameMoney::gameEndAction() {
    MessageBox{windView, windText}.show(*this, translate(kVideoFailed));
}

void NewGameMoney::showAdAction() {
    // start() has already given one share, so two more make three: 60 gold becomes 60 + 120 = 180.
    // After a failed video the window stays open with the first share kept.
    rewardedVideo(this, EShowRewardADLocation::GotReward, [](NewGameMoney& w, bool watched) {
        if (!watched) {
            w.gameEndAction();
            return;
        }
        if (auto* h = hostBridge()) h->LogEvent(bridge::PointStr::_video_show_reward, "");
        w.multipleReward(2); // the gold only: the balance is written again unchanged
        WindowFigures::reward = 3 * w.rewardInt;
        w.gameObject().setActive(false);
        GamePlay::mapContinueGame = true;
        loadScene("newMap");
    });
}

void NewGameMoney::dismissView() {
    // Without this guard a second tap would start another flight and a second coroutine, loading
    // the map twice.
    if (closing_) return; // the close is under way
    closing_ = true;
    if (moneyFloat > 0)
        if (engine::GameObject* display = flyMoneyObj.get())
            if (auto* balance = display->getComponent<MenuPhysicalMoney>()) balance->createMoenyFly();
    startCoroutine(closeSequence());
}

// The stored balance is already up to date; the app's own copy follows after the 1.5 s flight, and
// the map is requested 0.5 s later. The window is switched off last, when the coroutine has
// nothing left to do.
engine::Task NewGameMoney::closeSequence() {
    co_await engine::waitSeconds(kFlightSeconds);
    if (MenuStar* app = MenuStar::Instance) app->allMoney = saveMoneyValue;
    co_await engine::waitSeconds(kLeaveSeconds);
    GamePlay::mapContinueGame = true;
    loadScene("newMap");
    gameObject().setActive(false);
}

} // namespace rewards
