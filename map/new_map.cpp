/*
 * Runs the level map, from picking a level to loading the game scene. A node works out from the
 * stored stars whether it is open; a click on it passes its level to NewMapMain, which remembers
 * the choice in statics and opens the info window, or the energy window when no lives are left.
 * goPlay() then spends a life, stores the level and loads the scene. The scroller works apart from
 * this: drags and keys set a target offset, and update() moves the content toward it frame by
 * frame.
 */
#include "map/new_map.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "field/sound.h"
#include "map/map_windows.h"
#include "play/game_play.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace map {

using engine::GameObject;
using progress::MenuStar;

// ---- The map controller ----

void NewMapMain::awake() {
    instance = this;
}

void NewMapMain::start() {
    instance = this;
    // The Music setting is a whole number used directly as the volume, and it governs both the
    // music and the sound effects.
    float volume = static_cast<float>(progress::readInt(progress::keys::Music));
    for (const char* name : {"Music", "SoundBase"})
        if (GameObject* o = gameObject().scene().find(name))
            if (auto* source = o->getComponent<engine::AudioSource>()) source->setVolume(volume);
}

// The back key closes the window on top, or goes back to the start page.
void NewMapMain::update() {
    if (!engine::Input::backPressed()) return;
    if (closeTopWindow()) return;
    field::Sound::play(engine::clips::kClick);
    engine::Engine::get().loadScene("menu");
}

void NewMapMain::onDestroy() {
    // Cleared only if it still points here, so that a controller which has already taken over is
    // not lost.
    if (instance == this) instance = nullptr;
}

void NewMapMain::readyAnimation(int stars, int guankaid) {
    // The choice is kept even when the window is missing, because goPlay() reads it from the
    // statics later.
    willGoId = guankaid;
    willGoStar = stars;
    GameObject* window = readyToPlay.get();
    if (!window) return;
    // Shown before it is filled, so that the level given here is written after whatever onEnable()
    // puts in the labels.
    window->setActive(true);
    if (auto* info = window->getComponent<NewMapGuankaInfo>()) info->guankaInfo(stars, guankaid);
}

void NewMapMain::showPhysicalLess(int stars, int guankaid) {
    willGoId = guankaid;
    willGoStar = stars;
    if (GameObject* window = physicalLess.get()) window->setActive(true);
}

void NewMapMain::finishPhysicalReady() {
    // The scene's name is checked because the video's answer can arrive after the player has left
    // the map.
    if (engine::currentScene().name() == "newMap") readyAnimation(willGoStar, willGoId);
}

void NewMapMain::goPlay() {
    MenuStar::SpendLife(1);
    MenuStar* app = MenuStar::Instance;
    int32_t maxLevel = app ? app->maxLevel : progress::readInt(progress::keys::maxLevel);
    // The guide runs only for level 2 while nothing above level 1 is won: maxLevel 1 with level 2
    // chosen turns it on, maxLevel 2 with the same choice turns it off.
    if (maxLevel <= 1 && willGoId == 2) {
        MenuStar::guideShowL2Step = 1;
        MenuStar::guideShowL2 = true;
    } else {
        MenuStar::guideShowL2 = false;
    }
    auto& store = engine::SettingsStore::instance();
    store.setInt(progress::keys::OpenLevel, willGoId);
    store.save();
    engine::Engine::get().loadScene("game");
}

void NewMapMain::resetStatics() {
    instance = nullptr;
    willGoId = willGoStar = 0;
    // This is a reference to the flag in play::GamePlay, so it is cleared there too.
    mapContinueGame = false;
}

// ---- The page scroller ----

int32_t NewMapScroll::pageOfLevel(int32_t maxLevel) {
    // Rounds up to pages of 12: level 12 gives 23 / 12 = 1, level 13 gives 24 / 12 = 2. Zero or
    // less ends as page 1.
    int32_t p = maxLevel <= 0 ? 0 : (maxLevel + 11) / 12;
    return p == 0 ? 1 : p;
}

float NewMapScroll::contentX() const {
    engine::ui::ScrollView* view = scrollRect.get();
    return view ? view->contentPosition().x : 0;
}

void NewMapScroll::placeContent(float x) {
    if (engine::ui::ScrollView* view = scrollRect.get()) view->setContentPosition({x, 0});
}

void NewMapScroll::start() {
    if (engine::ui::ScrollView* view = scrollRect.get()) {
        engine::Ref<NewMapScroll> self(this);
        view->onDragBegin.add([self](engine::Vec2) {
            if (NewMapScroll* s = self.get()) s->onDragBegin();
        });
        view->onDragEnd.add([self](engine::Vec2) {
            if (NewMapScroll* s = self.get()) s->onDragEnd();
        });
    }
    MenuStar* app = MenuStar::Instance;
    int32_t page = pageOfLevel(app ? app->maxLevel : progress::readInt(progress::keys::maxLevel));
    // The clamp matters past the last page: 301 levels would give page 26, which becomes 25.
    goPagePosition(std::clamp(page, 1, scrollAllPage));
}

// Jumps without sliding. With a width of 720, page 1 rests at 0 and page 3 at -1440.
void NewMapScroll::goPagePosition(int page) {
    scrollPage = page;
    targetOffset = -pageWidth * static_cast<float>(page - 1);
    placeContent(targetOffset);
}

void NewMapScroll::onDragBegin() {
    isDrag = true;
}

void NewMapScroll::onDragEnd() {
    // How far the content was pulled from its page's resting place. On page 3 with x = -1320, d =
    // 1440 - 1320 = 120, over 100, so page 2 is chosen with target -720 and a step of +30. At 100
    // or less the page stays and the content returns to it.
    float d = pageWidth * static_cast<float>(scrollPage - 1) + contentX();
    if (d > kTurnDistance) {
        frameOffset = kTurnStep;
        scrollPage = std::max(1, scrollPage - 1);
    } else if (d < -kTurnDistance) {
        frameOffset = -kTurnStep;
        scrollPage = std::min(scrollAllPage, scrollPage + 1);
    }
    isDrag = false;
    targetOffset = -pageWidth * static_cast<float>(scrollPage - 1);
}

void NewMapScroll::turnPage(int by) {
    int page = std::clamp(scrollPage + by, 1, scrollAllPage);
    if (page == scrollPage) return;
    // Content moves right to show a lower page and left for a higher one, so the step's sign is
    // opposite to the page change.
    frameOffset = page < scrollPage ? kTurnStep : -kTurnStep;
    scrollPage = page;
    targetOffset = -pageWidth * static_cast<float>(scrollPage - 1);
}

// Never passes the target: from -740 toward -720 with step 30, next is -710, so -720 is returned.
// A step pointing away from the target, or a zero step, also lands on it at once.
float NewMapScroll::stepToward(float x, float target, float step) {
    float next = x + step;
    if (step > 0) return next <= target ? next : target;
    if (step < 0) return next >= target ? next : target;
    return target;
}

void NewMapScroll::update() {
    if (engine::ui::Text* t = pageText.get()) {
        std::string text = std::to_string(scrollPage) + " / " + std::to_string(scrollAllPage);
        if (t->text() != text) t->setText(text);
    }
    // While a finger holds the content, neither the slide nor the page keys may move it.
    if (isDrag) return;
    // Page Up and Page Down, or the pad's shoulders, turn the page as a drag does.
    using engine::Input;
    using engine::Key;
    if (Input::keyPressed(Key::PageUp) || Input::keyPressed(Key::PadLeftShoulder)) turnPage(-1);
    if (Input::keyPressed(Key::PageDown) || Input::keyPressed(Key::PadRightShoulder)) turnPage(1);
    float x = contentX();
    // The exact comparison of floats works because stepToward() ends by returning the target
    // itself.
    if (x != targetOffset) placeContent(stepToward(x, targetOffset, frameOffset));
}

// ---- A level node ----

int32_t NewMapNode::storedStars(int level) {
    return progress::readInt(progress::keys::starsCount(level));
}

// The light doubles as the node's state, so the answer holds only after start() has set it.
bool NewMapNode::open() const {
    GameObject* light = guankaLight.get();
    return light && light->activeSelf();
}

void NewMapNode::start() {
    starNumber = storedStars(guankaID);
    bool isOpen = guankaID <= 1 || storedStars(guankaID - 1) != 0;
    if (GameObject* s = star1Light.get()) s->setActive(starNumber > 0);
    if (GameObject* s = star2Light.get()) s->setActive(starNumber > 1);
    if (GameObject* s = star3Light.get()) s->setActive(starNumber > 2);
    if (GameObject* l = guankaLight.get()) l->setActive(isOpen);
    if (auto* b = gameObject().getComponent<engine::ui::Button>())
        b->focusable = isOpen; // keys skip locked levels
    invoke([this] { continueClick(); }, 0.5);
}

void NewMapNode::mapNodeClick() {
    if (!open()) return;
    play::GamePlay::endPlayAgain = false;
    MenuStar::guideShowL1 = false;
    field::Sound::play(engine::clips::kClick);
    field::Sound::play(engine::clips::kClick);
    NewMapMain* main = NewMapMain::instance;
    if (!main) return;
    if (MenuStar::Lifes <= 0)
        main->showPhysicalLess(starNumber, guankaID);
    else
        main->readyAnimation(starNumber, guankaID);
}

void NewMapNode::continueClick() {
    MenuStar* app = MenuStar::Instance;
    int32_t maxLevel = app ? app->maxLevel : progress::readInt(progress::keys::maxLevel);
    // Only the node after the highest level won answers: with maxLevel 7 it is node 8. The request
    // is cleared once used; if that node is locked or no lives are left, it stays set.
    if (NewMapMain::mapContinueGame && open() && MenuStar::Lifes > 0 && guankaID == maxLevel + 1) {
        mapNodeClick();
        NewMapMain::mapContinueGame = false;
    }
}

} // namespace map
