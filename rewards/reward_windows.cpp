/*
 * Drives the windows that close a level and the one that gives gold for a video. NewGameEnd
 * chooses its texts, credits and exits by the name of its object, so renaming that object in the
 * scene changes what it does. Enabling sets the captions, start() draws the reward, and the video
 * buttons finish their work in a callback once the answer is known. Both ways out of the gold
 * window set mapContinueGame before asking for the map.
 */
#include "rewards/reward_windows.h"
#include "progress/counters.h"

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "play/button_handlers.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "progress/wallet.h"

namespace rewards {

using bridge::EShowRewardADLocation;
using play::GamePlay;
using progress::MenuStar;

// ---- NewGameEnd ----

bool NewGameEnd::isGoldWindow() const {
    return gameObject().name() == kGoldWindow;
}

bool NewGameEnd::isOutOfMovesWindow() const {
    return gameObject().name() == kOutOfMovesWindow;
}

void NewGameEnd::onEnable() {
    modalWindow(true);
    WindowFigures::opened(gameObject().name());
    if (isGoldWindow()) {
        setText(tapText, translate("Tap to continue"));
        levelEndEvents();
    } else {
        setText(butText, translate("Continue"));
        // An object with any other name gets the caption and the modal state but reports no level
        // end.
        if (isOutOfMovesWindow()) levelEndEvents();
    }
}

void NewGameEnd::start() {
    if (isGoldWindow()) {
        rewardInt = drawGoldReward();
        setText(goldText, goldLine(rewardInt));
        WindowFigures::reward = rewardInt;
        WindowFigures::money = 0;
        multipleReward(1);
    } else if (isOutOfMovesWindow()) {
        // Here the figure is only drawn and shown: nothing is credited, and WindowFigures keeps
        // its earlier values.
        rewardInt = drawGoldReward();
        setText(goldText, goldLine(rewardInt));
    }
}

void NewGameEnd::onDisable() {
    box().hide();
    modalWindow(false);
    WindowFigures::closed(gameObject().name());
}

// Each call adds to the gold: start() passes 1 for the gold window, and a watched video passes 2.
void NewGameEnd::multipleReward(int n) {
    progress::changeGold(int64_t{n} * rewardInt);
}

void NewGameEnd::gameEndAction() {
    box().show(*this, translate(kVideoFailed));
}

void NewGameEnd::gameEndAddGold() {
    rewardedVideo(this, EShowRewardADLocation::GotReward, [](NewGameEnd& w, bool watched) {
        if (!watched) {
            w.gameEndAction();
            return;
        }
        if (auto* host = hostBridge()) host->LogEvent(bridge::PointStr::_video_show_reward, "");
        // The first share came from start(), so a reward of 58 grows by 116 to 174, the figure
        // recorded on the next line.
        w.multipleReward(2);
        WindowFigures::reward = 3 * w.rewardInt;
        w.gameObject().setActive(false);
        GamePlay::mapContinueGame = true;
        loadScene("newMap");
    });
}

// No gold is given and no scene is loaded: play resumes in the same scene, so hiding the window is
// enough. A failed video leaves it open for another try or a dismissal.
void NewGameEnd::gameOverAddStep() {
    rewardedVideo(this, EShowRewardADLocation::Btn_Continue, [](NewGameEnd& w, bool watched) {
        if (!watched) {
            w.gameEndAction();
            return;
        }
        play::AnimationManager::ContinueAfterLoss(); // five moves for nothing, play goes on
        w.gameObject().setActive(false);
    });
}

// The gold window goes on to the map. The out-of-moves window replays the level while lives
// remain, and with none left opens the map without setting mapContinueGame. Under any other name
// the window just closes.
void NewGameEnd::dismissView() {
    gameObject().setActive(false);
    if (isGoldWindow()) {
        GamePlay::mapContinueGame = true;
        loadScene("newMap");
    } else if (isOutOfMovesWindow()) {
        if (MenuStar::Lifes > 0) {
            GamePlay::endPlayAgain = true; // the same level opens with its info window
            loadScene("game");
        } else {
            loadScene("newMap");
        }
    }
}

// ---- NewGameGold ----

void NewGameGold::onEnable() {
    modalWindow(true);
    WindowFigures::opened(gameObject().name());
    setText(tapText, translate("Tap to continue"));
    setText(butText, translate("Receive"));
}

void NewGameGold::onDisable() {
    modalWindow(false);
    WindowFigures::closed(gameObject().name());
}

// The gold comes only with a watched video; otherwise the window stays open and nothing changes.
// On success it closes without loading a scene.
void NewGameGold::goldViewAdShow() {
    rewardedVideo(this, EShowRewardADLocation::Btn_AddGold, [](NewGameGold& w, bool watched) {
        if (!watched) return; // this window shows no message
        if (auto* host = hostBridge()) host->LogEvent(bridge::PointStr::_video_show_addgold, "");
        progress::changeGold(kGold);
        w.gameObject().setActive(false);
    });
}

void NewGameGold::dismissView() {
    gameObject().setActive(false);
}

} // namespace rewards
