/*
 * Runs the card window and the wallet, which share the stored string rewardStr and the current
 * language index. The card window writes that string when a card is picked, and both windows read
 * it again whenever they are enabled, so a new choice shows at the next opening. Enabling fills
 * the texts and pictures for the current language, and disabling releases the input and takes the
 * window's name out of the shared figures. Labels, images and views that are not there are
 * skipped.
 */
#include "rewards/cash_out.h"

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/store/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/multilingua_script.h"
#include "i18n/window_texts.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "rewards/money_window.h"

namespace rewards {

using progress::MenuStar;

namespace {
void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}
// An empty picture name leaves the image alone, so a language without an entry keeps the sprite
// that was there before.
void setPicture(const engine::Ref<engine::ui::Image>& image, const std::string& picture) {
    if (engine::ui::Image* i = image.get(); i && !picture.empty()) i->setSprite(picture);
}
} // namespace

// ---- The card window ----

const std::string& DoubleReward::card(const std::vector<std::string>& plan) const {
    // The result is a reference, so the fallback must outlive the call; an ordinary local string
    // would dangle.
    static const std::string none;
    if (countryIndex < 0 || static_cast<std::size_t>(countryIndex) >= plan.size()) return none;
    return plan[static_cast<std::size_t>(countryIndex)];
}

// A is tested first, so a string with both letters shows card A, and one with neither leaves the
// picture as it was. The card is looked up through countryIndex, which must be set beforehand.
void DoubleReward::showCardFor(std::string_view rs) {
    if (contains(rs, "A"))
        setPicture(cardImage, card(rewardPlanA));
    else if (contains(rs, "B"))
        setPicture(cardImage, card(rewardPlanB));
}

void DoubleReward::onEnable() {
    play::inputMask(true);
    WindowFigures::opened(gameObject().name());
    int language = MenuStar::languageIndex;
    std::string rs = progress::readString(progress::keys::rewardStr);
    bool confirmed = cardChoiceMatches(rs, language);
    setActive(cardView, confirmed);
    setActive(chooseView, !confirmed);
    setActive(cardBut, true);
    // The plans count from zero: language 3 gives 2, and so does 103. A language number of 0 gives
    // -1, which card() answers with an empty name. This must come before the card pictures are set
    // below.
    countryIndex = language % 100 - 1;
    if (auto texts = i18n::cardWindowTexts(language)) {
        setText(chooseTitle, texts->chooseTitle);
        setText(chooseContent, texts->chooseContent);
        setText(chooseOR, texts->chooseOR);
        setText(chooseButText1, texts->choose);
        setText(chooseButText2, texts->choose);
        setText(cardTitle, texts->cardTitle);
        setText(cardContent, texts->cardContent);
        setText(cardButText, texts->cardButText);
    }
    std::string tap = translate("Tap to continue");
    setText(chooseTap, tap);
    setText(cardTap, tap);
    setPicture(chooseImageA, card(rewardPlanA));
    setPicture(chooseImageB, card(rewardPlanB));
    showCardFor(rs);
}

void DoubleReward::onDisable() {
    play::inputMask(false);
    WindowFigures::closed(gameObject().name());
}

// The string is built afresh, so a pick replaces the one made earlier for another language;
// choices are not kept per language.
void DoubleReward::chooseButAction(const std::string& position) {
    std::string rs = std::to_string(MenuStar::languageIndex) + position;
    auto& store = engine::SettingsStore::instance();
    store.setString(progress::keys::rewardStr, rs);
    store.save();
    showCardFor(rs);
    setActive(chooseView, false);
    setActive(cardView, true);
}

// Only the views change places. The stored choice stays until another card is picked, so closing
// the window from here keeps the old card.
void DoubleReward::changeButAction() {
    setActive(chooseView, true);
    setActive(cardView, false);
}

// Both views go off with the window; onEnable() turns exactly one of them on again.
void DoubleReward::dismissAction() {
    gameObject().setActive(false);
    setActive(chooseView, false);
    setActive(cardView, false);
}

// ---- The wallet ----

walletMoney::PictureBox walletMoney::pictureBox(int languageIndex) {
    if (languageIndex == 10) return {{60, 60}, {170, 170}};
    return {{160, 60}, {116, 170}};
}

void walletMoney::onEnable() {
    modalWindow(true);
    WindowFigures::opened(gameObject().name());
    int language = MenuStar::languageIndex;
    std::string rs = progress::readString(progress::keys::rewardStr);
    if (i18n::MultilinguaScript* pictures = multilingua.get()) {
        // The second set needs the letter and the language number together: "3B" picks
        // moneyCountry2 in language 3, but in language 5 it falls back to moneyCountry.
        bool second = contains(rs, "B") && contains(rs, std::to_string(language));
        const auto& set = second ? pictures->moneyCountry2 : pictures->moneyCountry;
        int i = language % 100 - 1;
        if (i >= 0 && static_cast<std::size_t>(i) < set.size())
            setPicture(englishImage, set[static_cast<std::size_t>(i)]);
    }
    if (engine::ui::Image* image = englishImage.get()) {
        PictureBox box = pictureBox(language);
        image->rectTransform().setSize(box.size);
        image->transform().setLocalPosition({box.at.x, box.at.y, 0});
    }
    // The running app's figure goes before the stored one. The two can differ for a moment,
    // because the money window stores the new balance at once but raises allMoney only after the
    // coin flight.
    float balance =
        MenuStar::Instance ? MenuStar::Instance->allMoney : progress::readFloat(progress::keys::allMoney);
    setText(moneyText, moneyLine(balance));
    setText(butText, translate("Withdraw"));
    setText(tapText, translate("Tap to continue"));
    setText(moreText, translate("levels left to get more"));
    std::string rule = translate("Withdraw cash when you get $50");
    setText(windText, rule);
    setText(withdrawalText, rule);
}

// The window may close while the notice is still up, so the notice is hidden and the rule line
// brought back here without waiting for the timer.
void walletMoney::onDisable() {
    MessageBox{windObject, windText}.hide();
    showRuleLine(true);
    modalWindow(false);
    WindowFigures::closed(gameObject().name());
}

void walletMoney::walletButAction() {
    // The notice only: the balance is compared with nothing and no money moves.
    clickSound();
    engine::GameObject* notice = windObject.get();
    if (!notice) return;
    notice->setActive(true);
    showRuleLine(false);
    // The timer fires later, when the notice or the window may be gone, so both are held by Ref
    // and checked again before use.
    engine::Ref<engine::GameObject> ref(notice);
    engine::Ref<walletMoney> self(this);
    invoke(
        [ref, self] {
            if (engine::GameObject* n = ref.get()) n->setActive(false);
            if (walletMoney* w = self.get()) w->showRuleLine(true);
        },
        kNoticeSeconds);
}

// The notice repeats the rule line in its place: the line steps aside while the notice is up.
void walletMoney::showRuleLine(bool shown) {
    if (engine::ui::Text* rule = withdrawalText.get()) rule->gameObject().setActive(shown);
}

// The window closes even without a host bridge; in that case there is neither an event nor an
// interstitial.
void walletMoney::dissmissMask() {
    clickSound();
    gameObject().setActive(false);
    if (bridge::CrossAndroidObject* host = hostBridge()) {
        host->LogEvent(bridge::PointStr::_interstitial_show_closewallet, "");
        host->showInterstitialAd(bridge::EShowInterstitialADLocation::GameEnd);
    }
}

} // namespace rewards
