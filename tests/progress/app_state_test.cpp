// The app state holder: creation, the daily allowance of energy videos, the currency lists,
// the logo, and what it writes when the app pauses or a scene ends.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/locale/dates.h"
#include "engine/locale/locale.h"
#include "engine/store/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "progress/money_list.h"
#include "tests/support/engine_fixture.h"

using namespace progress;

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// Noon of a local day.
DateTime localNoon(int y, int m, int d) {
    // The result is dereferenced unchecked, so a caller must pass a date and time that exist
    // locally. Noon stays clear of the clock changes that some zones make around midnight.
    return *engine::fromLocal({y, m, d, 12, 0, 0});
}

// The wall clock stands still at noon on 7 March 2024 until a test moves it, so date texts and
// exit times can be compared exactly. Settings live in memory and start empty for each test.
class AppState : public test::EngineFixture {
  protected:
    // The base class is set up first here and torn down last below, so the store, the statics and
    // the clock are changed and put back while it is in place.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::useMemory();
        resetProcessState();
        engine::WallClock::set(localNoon(2024, 3, 7));
    }
    // Clock and device locale belong to the process, not to one test. The tests that set a locale
    // in a loop leave the last one set and rely on this to put it back.
    void TearDown() override {
        engine::WallClock::useSystem();
        engine::setDeviceLocale("");
        EngineFixture::TearDown();
    }
    // A scene of that name holding one app-state holder.
    MenuStar* openScene(const std::string& name) {
        auto& e = engine::Engine::get();
        // The builder runs again on every load, so opening the same name twice acts as a second
        // start with a new holder. Use the pointer returned by the latest call, not one kept from
        // an earlier scene.
        e.registerScene(name, [](engine::Scene& s) { s.create("MenuStar")->addComponent<MenuStar>(); });
        e.loadSceneNow(name);
        step();
        return MenuStar::Instance;
    }
};

TEST_F(AppState, FirstStartOnAFreshInstall) {
    MenuStar* m = openScene("menu");
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MenuStar::FirstTime);
    EXPECT_TRUE(MenuStar::guideShowL1);
    EXPECT_EQ(MenuStar::Lifes, 20);
    EXPECT_EQ(MenuStar::Gems, 0);
    EXPECT_EQ(MenuStar::languageIndex, 3);
    // With -1 as the default a key that was never written fails the check, even Gems, whose
    // expected value is 0.
    for (auto [key, value] :
         {std::pair{"Lauched", 1}, {"Lifes", 20}, {"Gems", 0}, {"Music", 1}, {"Sound", 1}})
        EXPECT_EQ(store().getInt(key, -1), value) << key;
    EXPECT_EQ(m->surplusAdCount, 20);
    // Month and day carry no leading zeros. The daily renewal compares texts of this form.
    EXPECT_EQ(store().getString("surplusAdDate"), "2024-3-7");

    // The next start reads the stored values; a started guide stays off.
    store().setInt("guideShowL1", 1);
    store().setInt("maxLevel", 11);
    store().setFloat("allMoney", 12.5f);
    store().setInt("showScore", 1);
    // The memory store outlives the shutdown while resetStatics drops the values held in memory,
    // so what is checked below can only have come from the store.
    engine::Engine::get().shutdown(); // a new run of the app
    MenuStar::resetStatics();
    m = openScene("newMap");
    EXPECT_FALSE(MenuStar::FirstTime);
    EXPECT_FALSE(MenuStar::guideShowL1);
    EXPECT_EQ(MenuStar::Lifes, 20);
    EXPECT_EQ(m->maxLevel, 11);
    EXPECT_FLOAT_EQ(m->allMoney, 12.5f);
    EXPECT_EQ(MenuStar::showScore, 1);
}

TEST_F(AppState, DailyAllowanceKeptOnTheSameDayAndRenewedOnTheNext) {
    struct Case {
        const char* storedDate;
        DateTime today;
        int expected;
    } cases[] = {
        {"2024-3-7", localNoon(2024, 3, 7), 4},
        {"2024-3-7", localNoon(2024, 3, 8), 20},
        {"0000", localNoon(2024, 3, 7), 20},
        {"2024-03-07", localNoon(2024, 3, 7), 20}, // leading zeros name no day of ours
    };
    for (const Case& c : cases) {
        // Each round puts the count back to 4, so a result of 4 means the allowance was kept and
        // 20 means it was renewed.
        store().setInt("surplusAdCount", 4);
        store().setString("surplusAdDate", c.storedDate);
        engine::WallClock::set(c.today);
        MenuStar* m = openScene("menu");
        EXPECT_EQ(m->surplusAdCount, c.expected) << c.storedDate;
        EXPECT_EQ(store().getInt("surplusAdCount"), c.expected) << c.storedDate;
        // Today's date is stored in every case, also after a renewal; otherwise each further start
        // on the same day would renew the allowance again.
        EXPECT_EQ(store().getString("surplusAdDate"), dayText(c.today));
    }
    // The last case left 20 and today's date in the store, so this start keeps the 20, and one
    // spend brings both the member and the stored count to 19.
    MenuStar* m = openScene("menu");
    m->SpendAdCount();
    EXPECT_EQ(m->surplusAdCount, 19);
    EXPECT_EQ(store().getInt("surplusAdCount"), 19);
}

TEST_F(AppState, ListLinesEndAtACarriageReturnOrABlank) {
    // The text splits at newlines and each line is cut at its first blank or carriage return. The
    // third line holds only a carriage return and stays as an empty entry, since dropping it would
    // shift the amounts of all later levels; the closing newline leaves the fifth entry.
    auto entries = splitMoneyList("0.25 first level, a comment\n0.25\r\n\r\n1250\n");
    EXPECT_EQ(entries, (std::vector<std::string>{"0.25", "0.25", "", "1250", ""}));
    EXPECT_EQ(parseMoneyAmount(entries[0]), 0.25);
    EXPECT_EQ(parseMoneyAmount(entries[1]), 0.25);
    EXPECT_EQ(parseMoneyAmount(entries[2]), std::nullopt);
    EXPECT_EQ(splitMoneyList(""), (std::vector<std::string>{""}));
}

TEST_F(AppState, AmountsReadTheSameUnderEveryDeviceFormat) {
    // German and French write a decimal comma and Arabic can use its own digits, so a reading that
    // followed the device would fail here on 0.25.
    for (const char* device : {"en-US", "de-DE", "ar-EG", "fr-FR", "hi-IN"}) {
        engine::setDeviceLocale(device);
        EXPECT_EQ(parseMoneyAmount("0.25"), 0.25) << device;
        EXPECT_EQ(parseMoneyAmount("1250"), 1250.0) << device;
        EXPECT_EQ(parseMoneyAmount("1250.5"), 1250.5) << device;
        // Only plain digits with at most one point count as an amount. A refused text gives no
        // value at all rather than its readable beginning: "1,250.50" must not turn into 1.
        for (const char* bad : {"0,25", "1,250.50", "1.2.3", "-1", ".", "", "1e3", "٠٫٢٥", " 1"})
            EXPECT_EQ(parseMoneyAmount(bad), std::nullopt) << device << " " << bad;
    }
}

TEST_F(AppState, EveryShippedListHoldsANumberForEachLevel) {
    // The set counts a repeated name once, so each list is read once per device locale.
    std::set<std::string_view> distinct(moneyListNames().begin(), moneyListNames().end());
    EXPECT_EQ(distinct.size(), 52u);
    for (const char* device : {"en-US", "de-DE", "ar-SA"}) {
        engine::setDeviceLocale(device);
        for (std::string_view name : distinct) {
            auto list = readMoneyList(name);
            ASSERT_GE(list.size(), 300u) << name;
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto v = parseMoneyAmount(list[i]);
                // Index 299 belongs to level 300, the last one. Beyond it only empty entries may
                // follow, such as the one a closing newline leaves.
                if (i >= 300) {
                    EXPECT_EQ(list[i], "") << name << " has more than 300 amounts";
                    continue;
                }
                // An ASSERT, because the value is dereferenced right after. It also covers entry 0
                // in the first round, which the comparison with level 1 below dereferences without
                // a check.
                ASSERT_TRUE(v) << name << " level " << i + 1 << ": \"" << list[i] << "\"";
                EXPECT_GT(*v, 0) << name << " level " << i + 1;
                if (i > 0) {
                    EXPECT_LE(*v, *parseMoneyAmount(list[0])) << name << " level " << i + 1;
                }
            }
        }
    }
}

TEST_F(AppState, LanguageSelectsTheCurrencyListAndTheLogo) {
    // Language n finds its picture at index n - 1. Sixty names leave language 115 past the end, so
    // it has to be mapped to another logo, here the third.
    struct Logos : engine::Behaviour, LogoSource {
        std::vector<std::string> logos;
        Logos() {
            for (int i = 1; i <= 60; ++i) logos.push_back("logo_" + std::to_string(i));
        }
        const std::vector<std::string>& androidLogos() const override { return logos; }
    };
    // Stored before the scene opens, because the holder takes its language from the store when it
    // starts.
    store().setInt("Language", 115);
    MenuStar* m = openScene("menu");
    auto* logo = engine::currentScene().create("Logo")->addComponent<engine::ui::Image>("logo");
    m->logoImage = logo;
    m->wait = engine::currentScene().create("UIWait")->addComponent<Logos>();
    step();
    EXPECT_EQ(logo->sprite(), "logo_3"); // the English logo
    EXPECT_EQ(m->moneyList(115), &m->indiaList);
    EXPECT_EQ(m->moneyOfLevel(1), *parseMoneyAmount(m->indiaList[0]));
    EXPECT_GT(m->moneyOfLevel(1), 100); // rupees, not dollars

    // The logo follows a language change in the next frame; France reads the English list.
    MenuStar::saveLanguage(11);
    step();
    EXPECT_EQ(logo->sprite(), "logo_11");
    EXPECT_EQ(m->franceList, m->englishList);
    // Levels count from 1, so level 300 reads index 299.
    EXPECT_EQ(m->moneyOfLevel(300), *parseMoneyAmount(m->englishList[299]));

    // Without the logo pictures one logo stands for every language.
    m->wait.reset();
    step();
    EXPECT_EQ(logo->sprite(), "logo");
}

TEST_F(AppState, AnUnreadableAmountCountsAsZeroAndIsLogged) {
    MenuStar* m = openScene("menu");
    m->englishList = {"0.25", "", "abc"};
    EXPECT_EQ(m->moneyOfLevel(1), 0.25);
    // Level 2 meets an empty entry, level 3 a text that is no number, level 4 lies past the three
    // entries and level 0 before the first.
    for (int level : {2, 3, 4, 0}) {
        // Cleared for each level, so that the message of one level cannot satisfy the check of the
        // next.
        engine::Log::clearRecent();
        EXPECT_EQ(m->moneyOfLevel(level), 0) << level;
        EXPECT_FALSE(engine::Log::recent().empty()) << level;
    }
    // An unknown name gives a list with no entries, unlike an empty text, which splits into one
    // empty entry.
    EXPECT_TRUE(readMoneyList("NoSuchCountry").empty());
}

TEST_F(AppState, TheMenuLabelShowsTheNextLevel) {
    store().setInt("maxLevel", 6);
    auto& e = engine::Engine::get();
    e.registerScene("menu", [](engine::Scene& s) {
        auto* label = s.create("menuLevelText")->addComponent<engine::ui::Text>("", 20.f);
        // The label is handed over inside the builder, so the holder has it before its first
        // frame.
        s.create("MenuStar")->addComponent<MenuStar>()->menuLevelText = label;
    });
    e.loadSceneNow("menu");
    step();
    EXPECT_EQ(engine::currentScene().find("menuLevelText")->getComponent<engine::ui::Text>()->text(),
              "Level7");
}

TEST_F(AppState, ExitTimeKeptWhenLeavingTheGameSceneAndWrittenWhenPausingThere) {
    auto& e = engine::Engine::get();
    openScene("game");
    store().setString("DateOfExit", "earlier");
    MenuStar::RestLifeTimer = 0;
    engine::WallClock::advance(std::chrono::seconds(90));
    openScene("newMap"); // leaving "game"
    EXPECT_EQ(store().getString("DateOfExit"), "earlier");
    // The default of -1 tells a stored 0 from a key that was left out.
    EXPECT_EQ(store().getFloat("RestLifeTimer", -1), 0.f); // written also when 0

    openScene("game");
    // Only the static changes here, so the 3 found in the store after the pause shows that pausing
    // wrote it.
    MenuStar::Lifes = 3;
    e.setApplicationPaused(true);
    EXPECT_EQ(store().getString("DateOfExit"), dateTimeText(Clock::now()));
    EXPECT_EQ(store().getInt("Lifes"), 3);
    e.setApplicationPaused(false);

    // Leaving any other scene writes it.
    engine::WallClock::advance(std::chrono::seconds(60));
    // This leaves "game" and writes no exit time; the next load leaves "newMap" and does. The
    // minute added above makes the new text differ from the one the pause stored.
    openScene("newMap");
    openScene("menu");
    EXPECT_EQ(store().getString("DateOfExit"), dateTimeText(Clock::now()));
}

TEST_F(AppState, ReportShowsTheAppValues) {
    MenuStar* m = openScene("menu");
    MenuStar::shouMoney = true;
    m->allMoney = 3.5f;
    // The whole text is compared, so key order, spacing and the two decimals of allMoney (3.5
    // becomes 3.50) are all fixed by this check.
    EXPECT_EQ(appReport(), "{\"gems\": 0, \"lifes\": 20, \"languageIndex\": 3, \"shouMoney\": true, "
                           "\"allMoney\": 3.50, \"maxLevel\": 0, \"surplusAdCount\": 20, "
                           "\"surplusAdDate\": \"2024-3-7\"}");
}

} // namespace
