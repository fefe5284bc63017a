/*
 * Drives the settings window and the rating window. Opening the settings reads the stored sound
 * choice, translates the captions and attaches the links, whose actions go through the host bridge
 * to web pages or the privacy options form. Replay and home leave by loading a scene, and replay
 * first checks the guide and the lives. The rating window collects a star count and then starts
 * the level already chosen on the map through NewMapMain::goPlay().
 */
#include "map/settings_windows.h"

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "i18n/mutable_language.h"
#include "i18n/window_texts.h"
#include "map/map_windows.h"
#include "map/new_map.h"
#include "play/game_play.h"
#include "play/tip_windows.h"
#include "play/windows.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "startup/underline_text.h"

namespace map {

using engine::GameObject;
using progress::MenuStar;

namespace {
bridge::CrossAndroidObject* host() {
    return bridge::CrossAndroidObject::Instance.get();
}
engine::AudioSource* source(const char* name) {
    // Looked up again at each call, so no pointer outlives its scene; null when the object or its
    // audio source is missing.
    GameObject* o = engine::currentScene().find(name);
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}
} // namespace

// ---- Settings ----

void NewGameSet::onEnable() {
    if (GameObject* mark = videoOpen.get()) mark->setActive(progress::readInt(progress::keys::Music) == 1);
    play::modalWindow(true);
    auto caption = [](const engine::Ref<engine::ui::Text>& t, std::string_view key) {
        if (engine::ui::Text* label = t.get()) label->setText(translate(key));
    };
    caption(menuText, "Menu");
    caption(returnText, "Return");
    caption(retryText, "Retry");
    caption(languageText, "language");
    caption(tapText, "Tap to continue");
    caption(lab_privacy, "Privacy Policy");
    caption(lab_team, "Terms of Use");
    if (engine::ui::Text* label = lab_gdpr.get()) label->setText(i18n::MutableLanguage::privacyOptions());
    engine::Ref<NewGameSet> self(this);
    // A link is made only when the underline object exists, has autoLink set and has a label to
    // sit on; otherwise the action is dropped.
    auto link = [](startup::UnderLineText* u, engine::ui::Text* label, std::function<void()> action) {
        if (u && u->autoLink && label) u->CreateLink(label, std::move(action));
    };
    // The links hold a Ref and not the window itself, so a press after the window is destroyed
    // does nothing.
    link(privacy_but.get(), lab_privacy.get(), [self] {
        if (NewGameSet* s = self.get()) s->showPrivacyPage();
    });
    link(team_but.get(), lab_team.get(), [self] {
        if (NewGameSet* s = self.get()) s->showTeamPage();
    });
    link(gdprUnder.get(), lab_gdpr.get(), [self] {
        if (NewGameSet* s = self.get()) s->GDPRButAction();
    });
    // Each opening starts with the link pressable, whatever state the last GDPRButAction() left it
    // in.
    setGdprPressable(true);
    if (startup::UnderLineText* g = gdprUnder.get()) {
        bridge::CrossAndroidObject* h = host();
        // The entry is hidden when there is no host as well as when the host says the form cannot
        // be shown.
        g->gameObject().setActive(h && h->canShowGDPR());
    }
}

void NewGameSet::onDisable() {
    play::inputMask(false);
}

void NewGameSet::setCloseAction() {
    // The mask and the window go first, so the ad is asked for with the settings already closed.
    // Without a host the window still closes.
    play::modalWindow(false);
    gameObject().setActive(false);
    if (bridge::CrossAndroidObject* h = host()) {
        h->LogEvent(bridge::PointStr::_interstitial_show_closemenu, "");
        h->showInterstitialAd(bridge::EShowInterstitialADLocation::GameEnd);
    }
}

void NewGameSet::homePageAction() {
    play::modalWindow(false);
    engine::Engine::get().loadScene("newMap");
}

void NewGameSet::reloadAction() {
    // During the level 1 guide a replay skips the lives check and does not count as playing again.
    if (MenuStar::guideShowL1) {
        play::GamePlay::endPlayAgain = false;
        engine::Engine::get().loadScene("game");
        return;
    }
    // With no lives the energy window opens and the scene is not reloaded; the settings stay open.
    if (MenuStar::Lifes <= 0) {
        if (GameObject* energy = physicalObject.get()) energy->setActive(true);
        return;
    }
    // Set before the load so that the flag is in place when the new scene starts.
    play::GamePlay::endPlayAgain = true;
    play::modalWindow(false);
    engine::Engine::get().loadScene("game");
}

void NewGameSet::videoAction() {
    GameObject* mark = videoOpen.get();
    // The mark's visibility is the switch's state, and the press inverts it. A missing mark reads
    // as off, so the press then turns the sound on.
    bool on = !(mark && mark->activeSelf());
    if (mark) mark->setActive(on);
    float volume = on ? 1.f : 0.f;
    engine::AudioSource* music = source("Music");
    if (music) music->setVolume(volume);
    if (engine::AudioSource* effects = source("SoundBase")) effects->setVolume(volume);
    auto& store = engine::SettingsStore::instance();
    // Stores what the music source really holds, or the chosen volume when there is no source. The
    // cast cuts off fractions, so 1.0 is stored as 1 and anything below it as 0; onEnable() shows
    // the mark only for exactly 1.
    store.setInt(progress::keys::Music, static_cast<int32_t>(music ? music->volume() : volume));
    store.save();
}

void NewGameSet::languageAction() {
    gameObject().setActive(false);
}

void NewGameSet::showPrivacyPage() {
    if (bridge::CrossAndroidObject* h = host()) h->webPageShow(MenuStar::privateStr);
}

void NewGameSet::showTeamPage() {
    if (bridge::CrossAndroidObject* h = host()) h->webPageShow(MenuStar::teamStr);
}

// The button is looked for on the label's object, not on the underline's. If the underline, the
// label or the button is missing, the answer is false.
bool NewGameSet::gdprPressable() const {
    startup::UnderLineText* g = gdprUnder.get();
    engine::ui::Text* label = lab_gdpr.get();
    auto* button = label ? label->gameObject().getComponent<engine::ui::Button>() : nullptr;
    return g && button && button->interactable;
}

void NewGameSet::setGdprPressable(bool on) {
    engine::ui::Text* label = lab_gdpr.get();
    if (auto* button = label ? label->gameObject().getComponent<engine::ui::Button>() : nullptr)
        button->interactable = on;
}

void NewGameSet::GDPRButAction() {
    // Switched off before the form is asked for, so that a second press cannot ask again while the
    // first is pending. The form's result is not read: any answer switches the link on again, and
    // so does a missing host.
    setGdprPressable(false);
    bridge::CrossAndroidObject* h = host();
    if (!h) {
        setGdprPressable(true);
        return;
    }
    engine::Ref<NewGameSet> self(this);
    h->showPrivacyOptionsForm([self](const std::string&) {
        if (NewGameSet* s = self.get()) s->setGdprPressable(true);
    });
}

// ---- Rating ----

void NewScore::onEnable() {
    play::modalWindow(true);
    i18n::RatingTexts texts = i18n::ratingTexts(MenuStar::languageIndex);
    if (auto* t = titleText.get()) t->setText(texts.titleText);
    if (auto* t = butText.get()) t->setText(texts.butText);
}

void NewScore::onDisable() {
    play::inputMask(false);
}

// The index counts from 1 while the array counts from 0: index 3 lights stars 0, 1 and 2 and puts
// out 3 and 4. A later click may lower the rating, as all five are set each time.
void NewScore::starClickAction(int index) {
    for (int i = 0; i < 5; ++i)
        if (GameObject* s = stars[static_cast<std::size_t>(i)].get()) s->setActive(index > i);
    if (GameObject* b = butActive.get()) b->setActive(true);
    starNumber = index;
    if (auto* t = butText.get()) t->color = engine::Color::rgba8(123, 75, 20, 255);
    if (GameObject* h = scoreHand.get()) h->setActive(false);
}

void NewScore::butClickAction() {
    // Until a star is clicked the button does nothing and the window stays open.
    if (starNumber <= 0) return;
    gameObject().setActive(false);
    NewMapMain::goPlay();
    // Marks a start made through the rating window; the plain "readyGoBut" start sets 0.
    MenuStar::showScoreMark = 1;
    if (bridge::CrossAndroidObject* h = host()) h->LogEvent(bridge::PointStr::_levelplay_start_0002, "");
}

} // namespace map
