/*
 * Runs the loading screen from the first bar step to its hiding. The bar's coroutine and enterGame
 * race to finish loading; whichever comes first sets hasLoad and calls startFinish, which runs
 * finishSequence. That hides the screen if the player agrees to the policy, and otherwise opens
 * the prompt, whose answer arrives in policyViewBut. hasLoad is static, so a screen started after
 * loading has finished hides itself at once.
 */
#include "startup/ui_wait_script.h"

#include "bridge/point_str.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/text/rich_text.h"
#include "engine/ui/rect_transform.h"
#include "i18n/language_index.h"
#include "i18n/window_texts.h"
#include "progress/keys.h"

namespace startup {

using progress::MenuStar;

namespace {

// The iPhone build takes its own start path (tracking consent first); this game never runs there.
constexpr bool kIPhonePlatform = false;

// Without a bridge object the event is dropped.
void logEvent(std::string_view name) {
    if (auto* b = bridge::CrossAndroidObject::Instance.get()) b->LogEventWithVersionCode(name);
}

void quitNow() {
    engine::Engine::get().requestQuit();
}

} // namespace

// Statics outlive the scene, so a fresh run has to clear them: a leftover hasLoad would make start
// hide the screen immediately.
void UIWaitScript::resetStatics() {
    hasLoad = false;
    quitApplication = nullptr;
}

// Falls back to the Latin logo when the slot is past the list or its name is empty; a negative
// slot becomes a huge unsigned number and ends there too. The fallback is static because a
// reference to it is returned.
const std::string& UIWaitScript::logoFor(int languageIndex) const {
    static const std::string latin = "logo";
    std::size_t slot = static_cast<std::size_t>(i18n::logoSlot(languageIndex));
    return slot < androidLogoNames.size() && !androidLogoNames[slot].empty() ? androidLogoNames[slot] : latin;
}

bool UIWaitScript::shown() const {
    return gameObject().activeInHierarchy();
}

bool UIWaitScript::promptShown() const {
    engine::GameObject* p = policyView.get();
    return p && p->activeInHierarchy();
}

float UIWaitScript::barWidth() const {
    engine::ui::Image* bar = progress.get();
    return bar ? bar->rectTransform().size().x : 0;
}

void UIWaitScript::setBar(float width) {
    if (engine::ui::Image* bar = progress.get()) bar->rectTransform().setSize({width, kBarHeight});
}

void UIWaitScript::start() {
    pwidth = 0;
    if (hasLoad) {
        gameObject().setActive(false);
        return;
    }
    if (kIPhonePlatform) {
        MenuStar::hasShowAgreement = true;
        MenuStar::isATTUser = false;
        invoke([this] { starAppOpenLoading(); }, 0.5);
        return;
    }
    if (engine::GameObject* a = agreementView.get()) a->setActive(false);
    gameObject().setActive(true);
    // The id is kept so that startFinish can stop the bar when enterGame comes first.
    progressId_ = startCoroutine(progressAnimation());
    // Done here as well as in update, so the language is already right when the screen starts.
    refreshLogoAndLine();
}

void UIWaitScript::update() {
    refreshLogoAndLine();
    engine::GameObject* spinner = appOpenLoading.get();
    if (spinner && spinner->activeInHierarchy())
        if (engine::GameObject* image = appOpenImage.get())
            image->transform().setLocalRotation(image->transform().localRotation() - 4);
}

// Every frame, so that a change of language shows at once.
void UIWaitScript::refreshLogoAndLine() {
    const int language = MenuStar::languageIndex;
    if (engine::ui::Image* logo = logoImage.get()) logo->setSprite(logoFor(language));
    if (Textlink* line = privatyLabel.get()) {
        std::string text = i18n::agreementLine(language, MenuStar::privateStr, MenuStar::teamStr);
        // Compared first, so the label is given a new text only when the line has changed, not on
        // each frame.
        if (text != line->text()) line->setText(std::move(text));
        line->style.language = std::string(i18n::languageTag(language));
    }
    MenuStar::loadingPolicyShow =
        engine::SettingsStore::instance().getInt(progress::keys::loadingPolicyShow, 0);
    // The tick stays visible until finishSequence stores 1. Once it is hidden, agreeBut ignores
    // presses, so the agreement can no longer be switched there.
    if (engine::GameObject* tick = privatySelectBut.get()) tick->setActive(MenuStar::loadingPolicyShow == 0);
}

engine::Task UIWaitScript::progressAnimation() {
    // The width is shown before it grows, so the first step draws an empty bar.
    while (pwidth < kBarWidth) {
        setBar(pwidth);
        pwidth += kBarStep;
        co_await engine::waitSeconds(kStepSeconds);
    }
    co_await engine::nextFrame();
    // The bar's own time-out: it does not go through enterGame, so a later call does nothing.
    progressId_ = 0;
    // With progressId_ already zero, startFinish below does not stop the very coroutine that is
    // calling it.
    hasLoad = true;
    logEvent(bridge::PointStr::_loading_timeout);
    startFinish();
}

void UIWaitScript::enterGame() {
    // Safe to call repeatedly: after the first finish hasLoad turns later calls away, as does
    // being in a scene other than the menu.
    if (hasLoad || !engine::Engine::get().hasActiveScene() || engine::currentScene().name() != "menu") return;
    hasLoad = true;
    startFinish();
}

void UIWaitScript::startFinish() {
    // A bar left running would keep resetting the width and later report a time-out for a load
    // that had finished.
    if (progressId_) stopCoroutine(progressId_);
    progressId_ = 0;
    // The id is not cleared when a sequence ends, so after the prompt's yes this may name one that
    // is already over.
    if (finishId_) stopCoroutine(finishId_);
    finishId_ = startCoroutine(finishSequence());
}

engine::Task UIWaitScript::finishSequence() {
    if (MenuStar::loadingPolicyAgree) {
        setBar(kBarWidth);
        co_await engine::waitSeconds(kFinishSeconds);
        logEvent(bridge::PointStr::_loading_finish);
        auto& store = engine::SettingsStore::instance();
        // The store has to change along with the static below, because refreshLogoAndLine
        // overwrites the static from the store on each frame.
        store.setInt(progress::keys::loadingPolicyShow, 1);
        store.save();
        MenuStar::loadingPolicyShow = 1;
        // Last: hiding the screen ends this sequence.
        gameObject().setActive(false);
    } else {
        // The sequence ends here with the screen still up. As hasLoad is set, enterGame can no
        // longer continue; the yes answer does.
        pwidth = kBarWidth;
        if (engine::GameObject* p = policyView.get()) p->setActive(true);
        setBar(kBarWidth);
    }
}

void UIWaitScript::agreeBut() {
    engine::GameObject* tick = privatySelectBut.get();
    if (!tick || !tick->activeInHierarchy()) return;
    MenuStar::loadingPolicyAgree = !MenuStar::loadingPolicyAgree;
    // Image 0 is the unticked state and image 1 the ticked one.
    if (auto* image = tick->getComponent<engine::ui::Image>())
        image->setSprite(privatySelectImage[MenuStar::loadingPolicyAgree ? 1 : 0]);
}

void UIWaitScript::policyViewBut(bool select) {
    if (!select) {
        // Out at once, with everything stored that the player has done.
        engine::SettingsStore::instance().save();
        // The hook, when set, replaces the engine's own quit.
        if (quitApplication)
            quitApplication();
        else
            quitNow();
        return;
    }
    // Must be set before startFinish, or finishSequence would open the prompt again. The tick's
    // picture is changed too, so that it matches.
    MenuStar::loadingPolicyAgree = true;
    if (engine::GameObject* tick = privatySelectBut.get())
        if (auto* image = tick->getComponent<engine::ui::Image>()) image->setSprite(privatySelectImage[1]);
    if (engine::GameObject* p = policyView.get()) p->setActive(false);
    startFinish();
}

// Showing the spinner is enough to make it turn, since update rotates its image while it is
// active.
void UIWaitScript::starAppOpenLoading() {
    if (engine::GameObject* s = appOpenLoading.get()) s->setActive(true);
}

void UIWaitScript::endAppOpenLoading() {
    if (engine::GameObject* s = appOpenLoading.get()) s->setActive(false);
}

} // namespace startup
