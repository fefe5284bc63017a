/*
 * Shows the player's money balance with its coin picture and launches the coin and star
 * animations. update polls MenuStar's static flag and language instead of being notified: a
 * language change first sums the won levels' amounts again into MenuStar's allMoney, then the
 * label is rebuilt from that total in the same frame. Star flights depend on the running level's
 * score and thresholds, and at most one starts per frame. Coins are destroyed when their flight
 * ends.
 */
#include "rewards/balance_display.h"

#include <cctype>
#include <optional>
#include <string>

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/locale/numbers.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "field/creator_ball.h"
#include "field/level_data.h"
#include "i18n/multilingua_script.h"
#include "play/mainscript.h"
#include "play/progress_bar.h"
#include "progress/menu_star.h"
#include "progress/money_list.h"
#include "rewards/window_support.h"

namespace rewards {

using engine::GameObject;
using engine::Vec3;
using progress::MenuStar;

double sevenDigitBalance(double total) {
    std::string text = engine::formatGeneral(total, {}, 7);
    // The decimal mark counts as one of the 7 characters, and the cut drops digits without
    // rounding: "1234.567" becomes "1234.56".
    if (text.size() > 7) text.resize(7);
    if (auto v = engine::parseNumber(text)) return *v;
    // A cut that ends on the decimal mark ("939052.") reads as the whole number before it.
    while (!text.empty() && !std::isdigit(static_cast<unsigned char>(text.back()))) text.pop_back();
    if (auto v = engine::parseNumber(text)) return *v;
    engine::Log::warn("the balance text \"{}\" cannot be read back; the balance is 0", text);
    return 0;
}

void MenuPhysicalMoney::showParts(bool on) {
    if (GameObject* o = moneyImage.get()) o->setActive(on);
    if (engine::ui::Text* t = moneylText.get()) t->gameObject().setActive(on);
    if (GameObject* o = moneyBg.get()) o->setActive(on);
}

void MenuPhysicalMoney::showCoinPicture() {
    GameObject* o = moneyImage.get();
    i18n::MultilinguaScript* pictures = multilingua.get();
    if (!o || !pictures) return;
    const std::string& picture = pictures->moneyImageFor(MenuStar::languageIndex);
    // An empty picture name keeps the sprite that is already there.
    if (auto* image = o->getComponent<engine::ui::Image>(); image && !picture.empty())
        image->setSprite(picture);
}

void MenuPhysicalMoney::start() {
    showCoinPicture();
    showParts(MenuStar::shouMoney);
    if (GameObject* b = doubleRewardBut.get()) b->setActive(MenuStar::shouMoney);
    // Remembering the flag here keeps the first update from taking it for a change and logging an
    // event.
    showMoney = MenuStar::shouMoney;
}

void MenuPhysicalMoney::update() {
    if (showMoney != MenuStar::shouMoney) {
        showMoney = MenuStar::shouMoney;
        showParts(showMoney);
        if (auto* host = hostBridge()) host->LogEventWithVersionCode(bridge::PointStr::_balance_display);
    }
    if (index != MenuStar::languageIndex) {
        showCoinPicture();
        // Must run before the label part below, which reads the allMoney this sets.
        addTotalMoeny();
        index = MenuStar::languageIndex;
    }
    if (engine::ui::Text* label = moneylText.get()) {
        float balance = MenuStar::Instance ? MenuStar::Instance->allMoney : 0.f;
        // moneyLine runs only when the balance or the language has changed; the comparison further
        // down still restores the text if something else altered the label.
        if (balance != shownBalance_ || MenuStar::languageIndex != shownLanguage_) {
            shownBalance_ = balance;
            shownLanguage_ = MenuStar::languageIndex;
            shownText_ = moneyLine(balance);
        }
        if (label->text() != shownText_) label->setText(shownText_);
    }
    starFlights();
}

void MenuPhysicalMoney::addTotalMoeny() {
    MenuStar* app = MenuStar::Instance;
    if (!app) return;
    // Cleared first, so a language without a list ends with a balance of 0 and not the former
    // currency's total.
    app->allMoney = 0;
    const std::vector<std::string>* list = app->moneyList(MenuStar::languageIndex);
    if (!list || list->empty()) return;
    double total = 0;
    bool reported = false;
    for (int level = 1; level <= app->maxLevel; ++level) {
        auto i = static_cast<std::size_t>(level - 1);
        // Won levels past the end of the list count as missing amounts. With maxLevel 3 and the
        // amounts 10, unreadable and 5, the total is 15 and one warning is logged.
        std::optional<double> v = i < list->size() ? progress::parseMoneyAmount((*list)[i]) : std::nullopt;
        if (v) {
            total += *v;
        } else if (!reported) {
            reported = true;
            engine::Log::warn("the currency list of language {} has no amount for level {}; it counts as 0",
                              MenuStar::languageIndex, level);
        }
    }
    app->allMoney = static_cast<float>(sevenDigitBalance(total));
}

void MenuPhysicalMoney::showMoneyView(GameObject* wallet) {
    clickSound();
    if (wallet) wallet->setActive(true);
}

void MenuPhysicalMoney::showDoubleView() {
    if (GameObject* view = doubleRewardView.get()) view->setActive(true);
}

GameObject* MenuPhysicalMoney::flightParent() {
    engine::Transform* parent = transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

void MenuPhysicalMoney::createMoenyFly() {
    GameObject* parent = flightParent();
    // The completion callback runs about 1.1 seconds later, when this display may be gone; the
    // reference then gives null and the callback destroys the coin itself.
    engine::Ref<MenuPhysicalMoney> self(this);
    for (int i = 0; i < kCoins; ++i) {
        Vec3 p{engine::Random::range(-100.f, 100.f), engine::Random::range(-100.f, 100.f), 0};
        GameObject* coin = engine::Templates::instantiate(coinTemplate, {0, 0, 0}, parent);
        if (!coin) return;
        if (auto* fly = coin->getComponent<FlyMoney>()) {
            // A coin with its own picture source keeps it; otherwise it borrows the display's,
            // which has to happen before changeImage.
            if (!fly->multilingua) fly->multilingua = multilingua;
            fly->changeImage();
        }
        // The scatter ends at 0.5 s and the second move starts at 0.8 s, so the coins rest for 0.3
        // s in between.
        engine::Tween::moveLocal(coin, p, 0.5f).ease(engine::Ease::InOutBack);
        engine::Ref<GameObject> ref(coin);
        engine::Tween::moveLocal(coin, kCoinTarget, 0.3f)
            .delay(0.8f)
            .ease(engine::Ease::Linear)
            .onComplete([self, ref] {
                if (MenuPhysicalMoney* m = self.get())
                    m->flyEnd(ref.get());
                else if (GameObject* c = ref.get())
                    c->scene().destroy(c);
            });
    }
}

void MenuPhysicalMoney::flyEnd(GameObject* coin) {
    if (coin) coin->scene().destroy(coin);
}

void MenuPhysicalMoney::createStarFly(Vec3 position) {
    GameObject* star = engine::Templates::instantiate(starTemplate, {0, 0, 0}, flightParent());
    if (!star) return;
    star->transform().setLocalScale({0.2f, 0.2f});
    // Grows from 0.2 to 2 within 0.5 s, waits until 0.8 s, then shrinks to 1 while flying, and
    // arrives at 1.1 s.
    engine::Tween::scale(star, {2, 2}, 0.5f).ease(engine::Ease::InOutBack);
    engine::Tween::scale(star, {1, 1}, 0.3f).delay(0.8f).ease(engine::Ease::Linear);
    engine::Tween::moveLocal(star, position, 0.3f).delay(0.8f).ease(engine::Ease::Linear);
}

// One star a frame, in threshold order, towards the bar's star marks.
void MenuPhysicalMoney::starFlights() {
    play::ProgressBarScript* bar = play::ProgressBarScript::Instance;
    play::mainscript* ms = play::mainscript::Instance;
    field::creatorBall* creator = field::creatorBall::Instance;
    if (!bar || !ms || !creator || !creator->loaded) return; // the thresholds of no level
    using field::LevelData;
    int32_t score = play::mainscript::score;
    const engine::Ref<GameObject>* mark = nullptr;
    // Each threshold also needs the star count before it, so a score that jumps past all three
    // moves starNumber through 1, 2 and 3 over three frames.
    if (score >= LevelData::star1 && bar->starNumber == 0) {
        bar->starNumber = 1;
        mark = &bar->star1Position;
    } else if (score >= LevelData::star2 && bar->starNumber == 1) {
        bar->starNumber = 2;
        mark = &bar->star2Position;
    } else if (score >= LevelData::star3 && bar->starNumber == 2) {
        bar->starNumber = 3;
        mark = &bar->star3Position;
    }
    GameObject* target = mark ? mark->get() : nullptr;
    // The star is already counted at this point, so a missing mark skips its flight without a
    // retry.
    if (!target) return;
    // The mark's place in the space the star flies in (the display's parent).
    Vec3 world = target->transform().position();
    GameObject* parent = flightParent();
    engine::Vec2 local = parent ? parent->transform().inverseTransformPoint({world.x, world.y})
                                : engine::Vec2{world.x, world.y};
    createStarFly({local.x, local.y, 0});
}

void FlyMoney::changeImage() {
    i18n::MultilinguaScript* pictures = multilingua.get();
    if (!pictures) return;
    const std::string& picture = pictures->moneyImageFor(MenuStar::languageIndex);
    // As on the display itself, an empty name leaves the coin's present sprite.
    if (auto* image = gameObject().getComponent<engine::ui::Image>(); image && !picture.empty())
        image->setSprite(picture);
}

} // namespace rewards
