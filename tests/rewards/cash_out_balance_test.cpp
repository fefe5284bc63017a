// The card window, the wallet and the balance display with its flights.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/ui/button.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "i18n/multilingua_script.h"
#include "i18n/window_texts.h"
#include "play/progress_bar.h"
#include "tests/rewards/windows_fixture.h"

namespace {

using namespace test;
using progress::MenuStar;

// Runs the card window, the wallet and the balance display inside a real scene and compares what
// they show with the store and the MenuStar statics. A test usually sets language, stored card or
// switch first, then starts a level with playSmall, opens a window and presses its buttons by
// path. The key "rewardStr" joins two windows: the card window writes the language number plus a
// letter, and the wallet reads it to pick a picture set. SetUp turns shouMoney on, so a test that
// needs the balance hidden must turn it off before playSmall. The seven-character cut of the
// balance is checked without the fixture.
class CashOut : public WindowsFixture {
  protected:
    // The switch is set after the base set-up, so whatever the base does to it cannot win over the
    // value these tests start from.
    void SetUp() override {
        WindowsFixture::SetUp();
        MenuStar::shouMoney = true;
    }
    engine::GameObject* cards() { return windowObject("DoubleReward"); }
    engine::GameObject* wallet() { return windowObject("walletMoney"); }
    // Looks the display up afresh on every call, so the reference belongs to the current scene.
    // Call it only once a scene with MenuPhysicalMoney is loaded, because the result of find is
    // dereferenced directly.
    rewards::MenuPhysicalMoney& balance() {
        return *scene().find("MenuPhysicalMoney")->getComponent<rewards::MenuPhysicalMoney>();
    }
    // Writes the number to both places, so the store that a scene start can read and the static
    // that running code reads agree from the first frame.
    void language(int l) {
        store().setInt("Language", l);
        MenuStar::languageIndex = l;
    }
    // What a UI object covers on the screen (720 × 1280, y down).
    static engine::Rect screenBox(engine::GameObject& o) {
        // Two opposite corners are mapped on their own and then sorted, because local y and screen
        // y may run in opposite directions. Corners (100, 300) and (200, 250) give x 100, y 250,
        // width 100, height 50; without min and abs the height would be -50 and overlap would fail
        // on it.
        auto* rt = o.getComponent<engine::ui::RectTransform>();
        engine::Rect r = rt->rect();
        engine::Vec2 a = rt->localToScreen({r.x, r.y}), b = rt->localToScreen({r.x + r.w, r.y + r.h});
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    // The comparisons are strict, so boxes that merely share an edge do not overlap: with a from x
    // 0 to 100 and b starting at 100, b.x < a.x + a.w is 100 < 100, which is false.
    static bool overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
};

// A stored choice counts when it holds both the current language number and a letter. "3B" is no
// match in language 4, and "3" alone names no card, so both open on the choice.
TEST_F(CashOut, TheCardWindowOpensOnTheConfirmationWhenTheStoredChoiceNamesTheLanguage) {
    struct Case {
        const char* stored;
        int language;
        bool confirmed;
        const char* card; // the card shown for confirmation
    };
    // "13A" contains "3" and "1": a match for both, by the substring test.
    for (Case c : {Case{"13A", 3, true, "A"}, Case{"13A", 1, true, "A"}, Case{"3B", 3, true, "B"},
                   Case{"3B", 4, false, ""}, Case{"", 3, false, ""}, Case{"3", 3, false, ""}}) {
        SCOPED_TRACE(std::string(c.stored) + " in " + std::to_string(c.language));
        language(c.language);
        store().setString("rewardStr", c.stored);
        playSmall();
        auto* d = open<rewards::DoubleReward>("DoubleReward");
        // The two views exclude each other: whichever way the stored choice falls, one is active
        // and the other is not.
        EXPECT_EQ(d->cardView->activeSelf(), c.confirmed);
        EXPECT_EQ(d->chooseView->activeSelf(), !c.confirmed);
        // Languages count from 1 and the picture lists from 0, so language 3 uses entry 2.
        EXPECT_EQ(d->countryIndex, c.language - 1);
        if (c.confirmed) {
            const auto& plan = std::string(c.card) == "A" ? d->rewardPlanA : d->rewardPlanB;
            EXPECT_EQ(d->cardImage->sprite(), plan[static_cast<std::size_t>(c.language - 1)]);
        }
        EXPECT_EQ(d->chooseTitle->text(), i18n::cardWindowTexts(c.language)->chooseTitle);
        EXPECT_TRUE(ms().hasMask);
    }
}

// Follows one choice through the window: the press on card B stores "115B" and swaps to the
// confirmation, changing swaps back without touching the store, and dismissing closes the window
// and lifts the mask.
TEST_F(CashOut, ChoosingACardStoresItAtOnceAndChangeOnlyGoesBack) {
    language(115);
    playSmall();
    auto* d = open<rewards::DoubleReward>("DoubleReward");
    // Language 115 does not follow the usual "number minus one" rule, which would give 114; it
    // shares entry 14 with language 15.
    EXPECT_EQ(d->countryIndex, 14); // India's pictures, English texts
    EXPECT_EQ(d->chooseButText1->text(), "Choose");
    EXPECT_EQ(d->chooseImageB->sprite(), d->rewardPlanB[14]);
    press("DoubleReward/cardB/chooseButAction");
    EXPECT_EQ(store().getString("rewardStr"), "115B");
    EXPECT_TRUE(d->cardView->activeSelf());
    EXPECT_EQ(d->cardImage->sprite(), d->rewardPlanB[14]);
    press("DoubleReward/changeButAction");
    EXPECT_TRUE(d->chooseView->activeSelf());
    // The earlier choice stays valid until another card is picked, so leaving the window now keeps
    // "115B".
    EXPECT_EQ(store().getString("rewardStr"), "115B");
    press("DoubleReward/chooseView/dismissAction");
    EXPECT_FALSE(cards()->activeSelf());
    EXPECT_FALSE(ms().hasMask);
}

TEST_F(CashOut, TheCardWindowWithoutALevelControllerLeavesTheMaskAlone) {
    auto& e = engine::Engine::get();
    // Static so that the builder lambda can reach it without a capture. The builder is handed to
    // the engine and may outlive this function, where a captured local would be gone.
    static engine::Ref<engine::GameObject> built;
    e.registerScene("bare", [](engine::Scene& s) {
        engine::GameObject* w = s.create("DoubleReward");
        // Switched off before the component is added, so the window first opens at the later
        // setActive(true), after the absence of a level controller has been confirmed.
        w->setActive(false);
        w->addComponent<rewards::DoubleReward>();
        built = w;
    });
    ASSERT_TRUE(e.loadSceneNow("bare"));
    step();
    // This is the premise of the test: with a controller present, the steps below would pass
    // without ever taking the path that has no mask to set.
    ASSERT_EQ(play::mainscript::Instance, nullptr);
    engine::GameObject* w = built.get();
    ASSERT_NE(w, nullptr);
    w->setActive(true);
    step();
    w->getComponent<rewards::DoubleReward>()->chooseButAction("A");
    // The test sets no language itself, so the "3" is the number the fixture starts with.
    EXPECT_EQ(store().getString("rewardStr"), "3A");
    // Closing is part of the check too, since lifting the mask also has to cope with a missing
    // controller.
    w->setActive(false);
    step();
}

// The letter B selects the second set only when the language number is in the stored text as well:
// "3B" gives moneyCountry2 in language 3 but moneyCountry in language 4.
TEST_F(CashOut, TheWalletPicksThePictureSetByTheStoredCardOfItsLanguage) {
    struct Case {
        const char* stored;
        int language;
        bool second;
        // The size is checked along with the picture because it varies by language: 60 × 60 for
        // language 10, 160 × 60 for languages 3 and 4.
        engine::Vec2 size;
    };
    for (Case c : {Case{"3B", 3, true, {160, 60}}, Case{"3B", 4, false, {160, 60}},
                   Case{"10B", 10, true, {60, 60}}, Case{"3A", 3, false, {160, 60}}}) {
        SCOPED_TRACE(std::string(c.stored) + " in " + std::to_string(c.language));
        language(c.language);
        store().setString("rewardStr", c.stored);
        playSmall();
        auto* w = open<rewards::walletMoney>("walletMoney");
        const auto& set = c.second ? w->multilingua->moneyCountry2 : w->multilingua->moneyCountry;
        EXPECT_EQ(w->englishImage->sprite(), set[static_cast<std::size_t>(c.language - 1)]);
        EXPECT_EQ(w->englishImage->rectTransform().size(), c.size);
    }
}

TEST_F(CashOut, WithdrawOnlyShowsTheNoticeWhateverTheBalance) {
    // The two balances lie on either side of the $50 named in the notice, so the larger one proves
    // that reaching the amount changes nothing here.
    for (float money : {0.f, 1000.f}) {
        SCOPED_TRACE(money);
        playSmall();
        // Set after playSmall, because a scene start works the balance out again from the levels
        // won, and before the window opens, so that the window shows it.
        MenuStar::Instance->allMoney = money;
        auto* w = open<rewards::walletMoney>("walletMoney");
        EXPECT_EQ(w->moneyText->text(), money == 0 ? "$0.00" : "$1,000.00");
        EXPECT_EQ(w->windText->text(), "Withdraw cash when you get $50");
        press("walletMoney/walletButAction");
        EXPECT_TRUE(w->windObject->activeSelf());
        // The notice stands in the rule line's place and covers no other line of the wallet.
        EXPECT_FALSE(w->withdrawalText->gameObject().activeSelf());
        engine::Rect notice = screenBox(*w->windObject);
        for (engine::ui::Text* line :
             {w->moneyText.get(), w->moreText.get(), w->butText.get(), w->tapText.get()})
            EXPECT_FALSE(overlap(notice, screenBox(line->gameObject()))) << line->text();
        // By 1.55 s the notice must have gone and the rule line must be back in its place.
        runFor(1.55);
        EXPECT_FALSE(w->windObject->activeSelf());
        EXPECT_TRUE(w->withdrawalText->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(MenuStar::Instance->allMoney, money);
        EXPECT_TRUE(wallet()->activeSelf());
    }
}

TEST_F(CashOut, ClosingTheWalletShowsAnInterstitial) {
    useHost("");
    playSmall();
    // Starting the level may already have shown an interstitial, so the later check looks at the
    // difference and not at the total.
    int before = calls("showInterstitialAd");
    open<rewards::walletMoney>("walletMoney");
    press("walletMoney/dissmissMask");
    EXPECT_FALSE(wallet()->activeSelf());
    EXPECT_FALSE(ms().hasMask);
    EXPECT_EQ(calls("LogEvent", "quillory_interstitial_show_closewallet"), 1);
    EXPECT_EQ(calls("showInterstitialAd"), before + 1);
}

// ---- The balance display ----

TEST(SevenDigitBalance, TheTextIsCutToSevenCharactersAndReadBack) {
    // The cut works on the number's text, so the locale is fixed to one that writes a decimal
    // point; with another separator the text read back could differ.
    engine::setDeviceLocale("en-US");
    struct Case {
        double total, balance;
    };
    for (Case c : {Case{1234.5678, 1234.56}, Case{12.345678, 12.3456}, Case{0, 0}, Case{42, 42},
                   Case{939052.3, 939052}, Case{0.25, 0.25}}) {
        SCOPED_TRACE(c.total);
        // The point counts as one of the seven characters and nothing is rounded: 1234.5678
        // becomes "1234.56", and 939052.3 becomes "939052.", which reads back as 939052. Shorter
        // numbers such as 0.25 pass unchanged.
        EXPECT_NEAR(rewards::sevenDigitBalance(c.total), c.balance, 1e-9);
    }
    engine::setDeviceLocale("");
}

TEST_F(CashOut, TheBalanceIsTheSumOfTheLevelsWonInTheCurrentCurrency) {
    store().setInt("maxLevel", 0);
    // The stored 5 deliberately disagrees with the levels won. With maxLevel at 0 the sum is 0,
    // and the sum is what must show.
    store().setFloat("allMoney", 5.f);
    playSmall();
    EXPECT_FLOAT_EQ(MenuStar::Instance->allMoney, 0.f); // nothing won yet
    EXPECT_EQ(balance().moneylText->text(), "$0.00");

    // A language change while the balance shows: the India list and its coin, at once.
    MenuStar::Instance->maxLevel = 3;
    // Three levels are won, so the first three entries add up: 100 + 200.5 + 300 = 600.5. The 999
    // belongs to level 4 and would show up in the total if the sum ran one entry too far.
    MenuStar::Instance->indiaList = {"100", "200.5", "300", "999"};
    // Just the static changes here; the display has to notice it by itself within the next frame.
    MenuStar::languageIndex = 15;
    step();
    EXPECT_FLOAT_EQ(MenuStar::Instance->allMoney, 600.5f);
    // The display keeps the language number as it is, 15, while its coin picture sits at entry 14.
    EXPECT_EQ(balance().index, 15);
    EXPECT_EQ(balance().moneyImage->getComponent<engine::ui::Image>()->sprite(),
              balance().multilingua->moneyImages[14]);
    EXPECT_EQ(balance().moneylText->text(), "₹600.50");
    EXPECT_FLOAT_EQ(store().getFloat("allMoney"), 5.f); // the store follows with the next credit
}

// A Vertical field reaches up to the top bar: the balance covers none of its balls, nor a
// button of the head-up display, and stays on the screen.
TEST_F(CashOut, TheBalanceCoversNeitherTheFieldNorAButton) {
    const std::string row = "3 1 2 3 1 2 3 1 2 3 1";
    play(level({row, row, row, row, row, row, row, row, row, row, row, row, row, row}));
    engine::GameObject* display = scene().find("MenuPhysicalMoney");
    ASSERT_TRUE(display->activeInHierarchy());
    // The display and its active children are measured one by one, since a child's box can reach
    // beyond its parent's.
    std::vector<engine::GameObject*> parts{display};
    for (engine::GameObject* c : display->transform().children())
        if (c->activeInHierarchy()) parts.push_back(c);
    int balls = 0;
    for (engine::GameObject* b : fieldBalls()) {
        engine::Vec2 at = b->transform().position().xy();
        // World y grows upwards and screen y downwards, so the corner with +0.33 in y becomes the
        // top left of the box and both sides come out positive.
        engine::Vec2 lo = screenOf(at + engine::Vec2{-0.33f, 0.33f}),
                     hi = screenOf(at + engine::Vec2{0.33f, -0.33f});
        engine::Rect ball{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        if (ball.y + ball.h < 0) continue; // scrolled off the screen
        ++balls;
        for (engine::GameObject* p : parts) EXPECT_FALSE(overlap(screenBox(*p), ball)) << p->name();
    }
    // Guards against an empty pass: if no ball were on the screen, the loop above would have
    // compared nothing.
    EXPECT_GT(balls, 40);
    // A std::function, so that the lambda can call itself by name. An inactive object ends the
    // walk for its whole branch, as none of its buttons is shown.
    std::function<void(engine::GameObject*)> buttons = [&](engine::GameObject* o) {
        if (!o->activeInHierarchy()) return;
        if (o->getComponent<engine::ui::Button>()) {
            for (engine::GameObject* p : parts)
                EXPECT_FALSE(overlap(screenBox(*p), screenBox(*o))) << o->path();
        }
        for (engine::GameObject* c : o->transform().children()) buttons(c);
    };
    buttons(scene().find("Canvas/Hud"));
    for (engine::GameObject* p : parts) {
        engine::Rect r = screenBox(*p);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 720 && r.y + r.h <= 1280) << p->name();
    }
}

TEST_F(CashOut, TheSwitchShowsAndHidesTheBalanceAndReportsEachChange) {
    useHost("");
    // Overrides the value from SetUp before the scene is built, because the card button reads the
    // switch at scene start.
    MenuStar::shouMoney = false;
    playSmall();
    engine::GameObject* label = &balance().moneylText->gameObject();
    EXPECT_FALSE(label->activeSelf());
    EXPECT_FALSE(balance().doubleRewardBut->activeSelf());
    // Each value differs from the one before it, beginning with the false set above. That makes
    // three real changes, which is the number of reports expected below.
    for (bool on : {true, false, true}) {
        MenuStar::shouMoney = on;
        step();
        EXPECT_EQ(label->activeSelf(), on);
        EXPECT_EQ(balance().moneyImage->activeSelf(), on);
        EXPECT_EQ(balance().moneyBg->activeSelf(), on);
    }
    EXPECT_EQ(calls("LogEventWithVersionCode", "quillory_balance_display"), 3);
    EXPECT_FALSE(balance().doubleRewardBut->activeSelf()); // it follows the switch at scene start only
}

TEST_F(CashOut, AScorePastEveryThresholdStartsOneStarAFrame) {
    playSmall();
    auto stars = [&] {
        int n = 0;
        for (auto& o : scene().objects())
            if (o->name() == "levelStar" && !o->pendingDestroy()) ++n;
        return n;
    };
    ASSERT_EQ(stars(), 0);
    // The score jumps over all three thresholds in one go, so three stars are due together and the
    // loop can show them being handed out one per frame.
    play::mainscript::score = field::LevelData::star3 + 10;
    for (int frame = 1; frame <= 3; ++frame) {
        step();
        EXPECT_EQ(stars(), frame);
    }
    runFor(1.5);
    EXPECT_EQ(stars(), 3); // they stay at the bar
    EXPECT_EQ(play::ProgressBarScript::Instance->starNumber, 3);
    // The third star ends on the third mark.
    engine::GameObject* last = nullptr;
    // Keeps the last match and takes it for the third star, which relies on objects() listing the
    // stars in the order they were made.
    for (auto& o : scene().objects())
        if (o->name() == "levelStar") last = o.get();
    engine::Vec3 mark = play::ProgressBarScript::Instance->star3Position->transform().position();
    EXPECT_NEAR(last->transform().position().x, mark.x, 0.5);
    EXPECT_NEAR(last->transform().position().y, mark.y, 0.5);
    EXPECT_NEAR(last->transform().localScale().x, 1, 1e-4);
}

} // namespace
