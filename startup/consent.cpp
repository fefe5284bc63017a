/*
 * Fills the two windows' labels on each showing, from the language index held at that moment. All
 * labels go through one helper, which passes over a missing one. The tracking window's buttons
 * just switch its object off, and the closing click follows from onDisable.
 */
#include "startup/consent.h"

#include "i18n/window_texts.h"
#include "play/windows.h"
#include "progress/menu_star.h"
#include "startup/underline_text.h"

namespace startup {

using progress::MenuStar;

namespace {

void set(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.get()) t->setText(std::move(text));
}

} // namespace

void AgreementSelect::onEnable() {
    // Arabic and Urdu come already shaped for display (the Urdu question in five lines).
    i18n::ConsentTexts t = i18n::consentPromptTexts(MenuStar::languageIndex);
    set(title, std::move(t.title));
    set(content, std::move(t.content));
    set(yesText, std::move(t.yesText));
    set(noText, std::move(t.noText));
    // Button and underline are both optional; lacking either, the prompt still shows its texts.
    if (engine::GameObject* no = noBut.get())
        if (auto* underline = no->getComponent<UnderLineText>()) underline->showUnderLine();
}

void Agreement::onEnable() {
    play::clickSound();
    i18n::TrackingTexts t = i18n::trackingTexts(MenuStar::languageIndex);
    set(agreementTitle, std::move(t.agreementTitle));
    set(agreementText1, std::move(t.agreementText1));
    set(agreementText2, std::move(t.agreementText2));
    set(agreementText3, std::move(t.agreementText3));
    set(agreementButText, std::move(t.agreementButText));
}

void Agreement::onDisable() {
    play::clickSound();
}

// Plays no sound itself, as onDisable does; a click here would be heard twice.
void Agreement::nextButAction() {
    gameObject().setActive(false);
}

void Agreement::tapAction() {
    gameObject().setActive(false);
}

} // namespace startup
