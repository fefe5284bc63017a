// The tip windows.
#include "play/tip_windows.h"

#include <algorithm>

#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/level_data.h"
#include "field/sound.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "play/windows.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using engine::GameObject;
using field::GameState;
using progress::MenuStar;

namespace {
// The status a tip window gives back when it closes: play goes on, unless the level ended
// or has not started while the window was up. The start page and the map show the same
// window with no level behind it: there is no status to give back.
void resumePlay() {
    if (!GamePlay::Instance) return;
    GameState s = GamePlay::GameStatus();
    if (s == GameState::Playing || s == GameState::Tutorial || s == GameState::PreTutorial)
        GamePlay::setGameStatus(GameState::Playing);
}
} // namespace

void PreTutorial::onEnable() {
    modalWindow(true);
    auto mode = static_cast<std::size_t>(field::LevelData::mode);
    if (engine::ui::Image* img = picture.get(); img && mode < pictures.size()) {
        img->setSprite(pictures[mode]);
        img->setNativeSize();
    }
    field::Sound::play(engine::clips::swish(0));
}

void PreTutorial::onDisable() {
    inputMask(false);
}

void PreTutorial::Stop() {
    field::Sound::play(engine::clips::swish(1));
    resumePlay();
    modalWindow(false);
    gameObject().setActive(false);
}

int Tutorial::tipIndex(int level) {
    if (level >= 1 && level <= 8) return level - 1;
    switch (level) {
    case 11:
        return 8;
    case 15:
        return 9;
    case 17:
        return 10;
    case 26:
        return 11;
    case 41:
        return 12;
    default:
        return -1;
    }
}

int Tutorial::levelShown() {
    if (mainscript* ms = mainscript::Instance) return ms->currentLevel;
    MenuStar* app = MenuStar::Instance;
    return (app ? app->maxLevel : progress::readInt(progress::keys::maxLevel)) + 1;
}

void Tutorial::onEnable() {
    if (!filled) {
        filled = true;
        int i = tipIndex(levelShown());
        if (i < 0 || static_cast<std::size_t>(i) >= labels.size() ||
            static_cast<std::size_t>(i) >= pictures.size()) {
            resumePlay();
            filled = false; // nothing was chosen: a later showing looks again
            gameObject().setActive(false);
            return;
        }
        const std::string& key = labels[static_cast<std::size_t>(i)];
        if (engine::ui::Text* t = label.get()) {
            std::string text = MenuStar::translateTip ? MenuStar::translateTip(key) : std::string();
            t->setText(text.empty() ? key : text);
        }
        if (engine::ui::Image* img = picture.get()) img->setSprite(pictures[static_cast<std::size_t>(i)]);
    }
    if (engine::ui::Text* t = tapText.get(); t && MenuStar::translate)
        t->setText(MenuStar::translate("Tap to continue"));
    modalWindow(true);
}

void Tutorial::onDisable() {
    inputMask(false);
}

void Tutorial::Stop() {
    field::Sound::play(engine::clips::swish(1));
    resumePlay();
    modalWindow(false);
    gameObject().setActive(false);
}

} // namespace play
