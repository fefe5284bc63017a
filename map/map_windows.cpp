/*
 * Handles presses around the level map and the back key. A press goes through
 * NewMapBut::clickAction(), which picks the action by the object's name: load a scene, start the
 * chosen level through NewMapMain, or ask the host for a rewarded video. The video's answer comes
 * back in a callback that adds the lives and returns to the map controller or the game scene. The
 * windows set their captions each time they are enabled and drop the input mask when disabled, so
 * hiding one with setActive(false) is enough to close it. The back key finds the window on top by
 * its place among the children of "Canvas".
 */
#include "map/map_windows.h"

#include <array>

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "i18n/mutable_language.h"
#include "map/new_map.h"
#include "play/mainscript.h"
#include "play/tip_windows.h"
#include "play/windows.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace map {

using engine::GameObject;
using progress::MenuStar;

std::string translate(std::string_view key) {
    return i18n::MutableLanguage::translateLanguage(key);
}

// ---- The message box ----

bool MessageBox::shown() const {
    GameObject* box = windView.get();
    return box && box->activeSelf();
}

// Refusing while the box is up keeps the first message's timer from cutting a second message
// short. A missing box also gives false; a missing label still shows the box, with its old text.
bool MessageBox::show(engine::Behaviour& owner, std::string text) {
    GameObject* box = windView.get();
    if (!box || box->activeSelf()) return false;
    if (engine::ui::Text* t = windText.get()) t->setText(std::move(text));
    box->setActive(true);
    engine::Ref<GameObject> ref(box);
    // The timer belongs to the owner, so it lasts only as long as the owner does. The box is held
    // by a Ref and checked again, because it may be gone when the time is up.
    owner.invoke(
        [ref] {
            if (GameObject* b = ref.get()) b->setActive(false);
        },
        kSeconds);
    return true;
}

// ---- The map's buttons ----

void NewMapBut::clickAction() {
    play::clickSound();
    // An object with a name not listed here only makes the click sound.
    const std::string& name = gameObject().name();
    if (name == "mapBack") {
        engine::Engine::get().loadScene("menu");
    } else if (name == "readyGoBut") {
        NewMapMain* main = NewMapMain::instance;
        // Not reached while iPhonePlatform is false. The rating window takes the place of the
        // start: this press returns without goPlay(), and NewScore::butClickAction() starts the
        // level later. Storing showScore as 1 makes the test fail on later presses, so the window
        // is not put up again.
        if (iPhonePlatform && MenuStar::shouMoney && MenuStar::showScore == 0 && NewMapMain::willGoId == 2 &&
            main && main->scoreView) {
            main->scoreView->setActive(true);
            MenuStar::showScore = 1;
            auto& store = engine::SettingsStore::instance();
            store.setInt(progress::keys::showScore, 1);
            store.save();
            if (GameObject* info = main->readyToPlay.get()) info->setActive(false);
            return;
        }
        // Zero marks a start that did not come through the rating window;
        // NewScore::butClickAction() sets 1.
        MenuStar::showScoreMark = 0;
        NewMapMain::goPlay();
    } else if (name == "physicalLess") {
        energyVideo();
    }
}

// The ways out come in order: no app state or no videos left gives the "times" message, no host
// gives the "failed" message, and only then is a video asked for.
void NewMapBut::energyVideo() {
    MenuStar* app = MenuStar::Instance;
    if (!app || app->surplusAdCount <= 0) {
        walletAction();
        return;
    }
    bridge::CrossAndroidObject* host = bridge::CrossAndroidObject::Instance.get();
    if (!host) {
        physicalAction();
        return;
    }
    // The answer may arrive after the button is destroyed. Only the failure message needs the
    // button; the reward uses shared state and is still given.
    engine::Ref<NewMapBut> self(this);
    host->showRewardedVideo(bridge::EShowRewardADLocation::Btn_AddSpirit, [self](const std::string& result) {
        // Any answer but "succeed" counts as a failure: no life is added and the day's video count
        // stays as it was.
        if (result != "succeed") {
            if (NewMapBut* but = self.get()) but->physicalAction();
            return;
        }
        if (bridge::CrossAndroidObject* h = bridge::CrossAndroidObject::Instance.get())
            h->LogEvent(bridge::PointStr::_video_show_addpower, "");
        MenuStar::AddLife(2);
        if (MenuStar* a = MenuStar::Instance) a->SpendAdCount();
        // The controller exists only with the map, so a null instance here means that the window
        // was opened in the game scene.
        if (NewMapMain* main = NewMapMain::instance) {
            main->finishPhysicalReady();
            if (GameObject* energy = main->physicalLess.get()) energy->setActive(false);
        } else {
            // The game scene's energy window: the lives are there, the window goes.
            play::showCanvasChild(play::kEnergyWindow, false);
        }
    });
}

void NewMapBut::dismissMask() {
    play::clickSound();
    gameObject().setActive(false);
}

void NewMapBut::addPhysicalLife(int n) {
    MenuStar::AddLife(n);
}

void NewMapBut::message(std::string_view key) {
    MessageBox box{windView, windText};
    // Tested before the click sound so that an ignored press stays silent; show() makes the same
    // test again.
    if (box.shown()) return;
    play::clickSound();
    box.show(*this, translate(key));
}

void NewMapBut::walletAction() {
    message("Don't have enough times today");
}

void NewMapBut::physicalAction() {
    message("The AD failed to play. Please try again later");
}

// ---- The energy window ----

void NewMapPhysical::onEnable() {
    play::modalWindow(true);
    // A message left up when the window closed (its timer stopped with the window) goes.
    if (GameObject* box = gameObject().findChild("windView")) box->setActive(false);
    if (auto* t = tapText.get()) t->setText(translate("Tap to continue"));
    if (auto* t = butText.get()) t->setText(translate("Receive"));
    if (auto* t = adCountText.get()) t->setText(translate("Remaining times"));
}

void NewMapPhysical::onDisable() {
    // Done here and not in a button's action, because closeTopWindow() and the video callback hide
    // the window with setActive(false) alone.
    play::inputMask(false);
}

// ---- The level info window ----

void NewMapGuankaInfo::onEnable() {
    play::modalWindow(true);
    if (auto* t = tapText.get()) t->setText(translate("Tap to continue"));
    if (auto* t = butText.get()) t->setText(translate("Play"));
    // In the game scene the window opens over the level being played again.
    if (play::mainscript* ms = play::mainscript::Instance)
        guankaInfo(NewMapNode::storedStars(ms->currentLevel), ms->currentLevel);
}

void NewMapGuankaInfo::onDisable() {
    play::inputMask(false);
}

// Stars light up from the left: with stars = 2 the first two lights are on and the third is off.
// The lights are set both ways, since the same window is filled again for other levels.
void NewMapGuankaInfo::guankaInfo(int stars, int guankaid) {
    if (GameObject* s = readyLight1.get()) s->setActive(stars > 0);
    if (GameObject* s = readyLight2.get()) s->setActive(stars > 1);
    if (GameObject* s = readyLight3.get()) s->setActive(stars > 2);
    using i18n::MutableLanguage;
    if (auto* t = readyText.get())
        t->setText(MutableLanguage::translateLabelled("level", std::to_string(guankaid)));
    if (auto* t = readyScore.get())
        t->setText(MutableLanguage::translateLabelled(
            "Best", std::to_string(progress::readInt(progress::keys::score(guankaid)))));
}

void NewMapGuankaInfo::goToMap() {
    gameObject().setActive(false);
    engine::Engine::get().loadScene("newMap");
}

void NewMapGuankaInfo::gameAgain() {
    if (play::mainscript* ms = play::mainscript::Instance) ms->spendLife();
    engine::Ref<GameObject> self(&gameObject());
    // The hiding waits on the scene's controller: this window's own timers stop with it.
    engine::Behaviour* owner = play::mainscript::Instance;
    // With no controller to run the timer, the window is hidden at once.
    if (!owner) {
        gameObject().setActive(false);
        return;
    }
    owner->invoke(
        [self] {
            if (GameObject* w = self.get()) w->setActive(false);
        },
        0.5);
}

// ---- Windows by name ----

namespace {
// Looks only at the direct children of "Canvas" and keeps the last match, as later siblings are
// drawn over earlier ones: of A shown, B hidden, C shown, it returns C. The message box is passed
// over, so the back key closes the window beneath it.
GameObject* topWindow() {
    if (!engine::Engine::get().hasActiveScene()) return nullptr;
    GameObject* canvas = engine::currentScene().find("Canvas");
    if (!canvas) return nullptr;
    GameObject* top = nullptr;
    for (GameObject* child : canvas->transform().children())
        if (child->activeSelf() && isWindowName(child->name()) && child->name() != play::kMessageBox)
            top = child;
    return top;
}
} // namespace

bool isWindowName(std::string_view name) {
    for (std::string_view w : play::kWindowNames)
        if (w == name) return true;
    return false;
}

void StartPageBack::update() {
    if (!engine::Input::backPressed()) return;
    // One press does one thing: quitting is asked for only when no window was there to close.
    if (closeTopWindow()) return;
    engine::Engine::get().requestQuit();
}

bool closeTopWindow() {
    GameObject* top = topWindow();
    if (!top) return false;
    top->setActive(false);
    return true;
}

std::string openWindowName() {
    GameObject* top = topWindow();
    return top ? top->name() : std::string();
}

} // namespace map
