// The start menu's loading screen, headless, with a scripted host where the host matters.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/boot.h"
#include "bridge/host.h"
#include "bridge/scripted_host.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "scenes/loading_screen.h"
#include "startup/consent.h"
#include "startup/textlink.h"
#include "startup/ui_wait_script.h"
#include "tests/scenes/game_fixture.h"

namespace {

using progress::MenuStar;
using startup::UIWaitScript;

// The app started headless once, the process state reset before each test (GameFixture).
class LoadingScreen : public test::GameFixture {
  protected:
    // The screen ends the application through this hook; counting the calls instead keeps the test
    // process alive and lets tests check how often it was asked to quit.
    void SetUp() override {
        GameFixture::SetUp();
        UIWaitScript::quitApplication = [this] { ++quits; };
    }

    // A host that reports nothing unless told: no attribution poll, so only the bar ends
    // the screen.
    void host(const std::string& rules = "answer getAF null\n") {
        // Parsing gives either a script or an error text, and the assertion prints that text when
        // the rules are malformed. Tests call this before openMenu, so the screen finds the host
        // when it starts.
        auto parsed = bridge::parseHostScript(rules);
        ASSERT_TRUE(std::holds_alternative<bridge::HostScript>(parsed)) << std::get<std::string>(parsed);
        bridge::HostLink::install(
            std::make_unique<bridge::ScriptedHost>(std::get<bridge::HostScript>(parsed)));
    }
    // A later launch: the agreement was accepted before.
    void acceptedBefore() {
        engine::SettingsStore::instance().setInt(progress::keys::loadingPolicyShow, 1);
        engine::SettingsStore::instance().save();
    }
    // Loads the scene at once and steps one frame so that the screen has started. Settings and
    // host have to be set up before, since the tick box and the polling depend on them.
    void openMenu() {
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("menu"));
        step();
        ASSERT_NE(wait(), nullptr);
    }
    // Looks the component up afresh each time, because a reload of the scene replaces the object;
    // null when the scene has none.
    UIWaitScript* wait() {
        for (const auto& o : scene().objects())
            if (auto* w = o->getComponent<UIWaitScript>()) return w;
        return nullptr;
    }
    // The times at which the host was told of an event.
    std::vector<double> eventTimes(const std::string& name) {
        // Reads the journal of host calls and keeps the time of those whose first argument is
        // quillory plus the given name; an empty list means the event was not logged.
        std::vector<double> out;
        for (const bridge::JournalCall& c : bridge::HostLink::calls())
            if (c.method == "LogEventWithVersionCode" && !c.args.empty() &&
                std::get<std::string>(c.args[0]) == "quillory" + name)
                out.push_back(c.time);
        return out;
    }
    void click(const char* path) {
        engine::GameObject* o = scene().find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* b = o->getComponent<engine::ui::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->click();
        step();
    }
    std::string tickPicture() {
        return wait()->privatySelectBut->getComponent<engine::ui::Image>()->sprite();
    }
    int quits = 0;
};

TEST_F(LoadingScreen, AStatusAfterThreeSecondsFillsTheBarAndEndsHalfASecondLater) {
    acceptedBefore();
    host("answer getAF 1\nat 3 send OnAppsFlyerReturnStatus 1\n");
    openMenu();
    EXPECT_FALSE(wait()->privatySelectBut->activeSelf()); // no tick box on a later launch
    runFor(2.9);
    EXPECT_TRUE(wait()->shown());
    // The bar gains 0.572 a frame, 572 in a thousand steps. At 60 frames a second 2.9 s is 174
    // frames, so about 173 steps or 99 units have passed; the tolerance is three steps.
    EXPECT_NEAR(wait()->barWidth(), 0.572f * 173, 0.572f * 3); // one step a frame
    ASSERT_TRUE(runUntil([&] { return UIWaitScript::hasLoad; }, 0.5));
    const double arrived = engine::Time::time;
    EXPECT_FLOAT_EQ(wait()->barWidth(), 572);
    EXPECT_TRUE(wait()->shown());
    ASSERT_TRUE(runUntil([&] { return !wait()->shown(); }, 1));
    EXPECT_NEAR(engine::Time::time - arrived, 0.5, 0.02);
    EXPECT_LT(engine::Time::time, 3.6);
    // Long enough for the bar's own end, near 16.7 s, to have come: a bar still running after the
    // status would log a timeout or a second finish here.
    runFor(20);
    EXPECT_EQ(eventTimes("_loading_finish").size(), 1u);
    EXPECT_TRUE(eventTimes("_loading_timeout").empty());
    EXPECT_EQ(engine::SettingsStore::instance().getInt(progress::keys::loadingPolicyShow, 0), 1);
    EXPECT_TRUE(MenuStar::shouMoney);
}

TEST_F(LoadingScreen, WithoutAStatusTheFullBarTimesOutOnce) {
    acceptedBefore();
    host();
    openMenu();
    // At 16 s the bar has made about 960 of its thousand steps, so the screen must still be
    // showing.
    runFor(16);
    EXPECT_TRUE(wait()->shown());
    EXPECT_FALSE(UIWaitScript::hasLoad);
    ASSERT_TRUE(runUntil([&] { return !wait()->shown(); }, 3));
    runFor(5);
    const auto timeout = eventTimes("_loading_timeout"), finish = eventTimes("_loading_finish");
    ASSERT_EQ(timeout.size(), 1u);
    ASSERT_EQ(finish.size(), 1u);
    // The timeout is logged when the bar is full and the finish when the screen closes, the same
    // half second later as after a status.
    EXPECT_NEAR(finish[0] - timeout[0], 0.5, 0.02);
    EXPECT_GT(timeout[0], 16.5); // about a thousand steps of one frame
    EXPECT_LT(timeout[0], 17);
    // A status after the time-out changes the switch only.
    bridge::HostMailbox::post("OnAppsFlyerReturnStatus", "1");
    runFor(0.1);
    EXPECT_TRUE(MenuStar::shouMoney);
    EXPECT_EQ(eventTimes("_loading_finish").size(), 1u);
}

TEST_F(LoadingScreen, FirstLaunchUntickedAsksAndYesEntersTheGame) {
    // Status 0 fills the bar just as 1 does in the first test; it is the unticked box that holds
    // the screen back.
    host("answer getAF 1\nat 2 send OnAppsFlyerReturnStatus 0\n");
    openMenu();
    ASSERT_TRUE(wait()->privatySelectBut->activeInHierarchy());
    EXPECT_EQ(tickPicture(), "tick_on");
    click("privatySelectBut");
    EXPECT_FALSE(MenuStar::loadingPolicyAgree);
    EXPECT_EQ(tickPicture(), "tick_off");
    runFor(2.5);
    EXPECT_TRUE(wait()->promptShown());
    EXPECT_TRUE(wait()->shown());
    EXPECT_FLOAT_EQ(wait()->barWidth(), 572);
    // Twenty seconds are more than the bar would need by itself, so an open prompt must hold back
    // the timeout as well as the finish.
    runFor(20); // the prompt waits for the player
    EXPECT_TRUE(wait()->promptShown());
    EXPECT_TRUE(eventTimes("_loading_finish").empty());
    EXPECT_TRUE(eventTimes("_loading_timeout").empty());

    // The prompt in English, its "No" underlined.
    auto* prompt = scene().find("policyView")->getComponent<startup::AgreementSelect>();
    EXPECT_EQ(prompt->title->text(), "Enter The Game？");
    EXPECT_EQ(prompt->yesText->text(), "YES");
    EXPECT_EQ(prompt->noText->text(), "No");
    engine::GameObject* underline = prompt->noText->gameObject().findChild("Underline");
    ASSERT_NE(underline, nullptr);
    EXPECT_GE(underline->getComponent<engine::ui::Text>()->text().size(), 2u);

    click("yesBut");
    EXPECT_TRUE(MenuStar::loadingPolicyAgree);
    ASSERT_TRUE(runUntil([&] { return !wait()->shown(); }, 1));
    EXPECT_EQ(eventTimes("_loading_finish").size(), 1u);
    EXPECT_EQ(engine::SettingsStore::instance().getInt(progress::keys::loadingPolicyShow, 0), 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(LoadingScreen, NoQuitsAtOnceWithTheSettingsSaved) {
    // The process id in the name keeps test runs side by side from sharing a file, and the removal
    // clears one left by an earlier run with the same id.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                       ("quillory_consent_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    engine::SettingsStore::open(file);
    host("answer getAF 1\nat 1 send OnAppsFlyerReturnStatus 1\n");
    openMenu();
    click("privatySelectBut");
    runFor(1.5);
    ASSERT_TRUE(wait()->promptShown());
    // The value is in memory alone until something saves, so finding it on disk after the click
    // shows that No saves the settings.
    engine::SettingsStore::instance().setInt(progress::keys::Gems, 77); // not saved yet
    click("noBut");
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(eventTimes("_loading_finish").empty());
    {
        // A second store opened on the same file reads what was written and not the live store's
        // values. The policy key must still be 0, as declining is no completed start.
        engine::SettingsStore onDisk(file);
        EXPECT_EQ(onDisk.getInt(progress::keys::Gems, 0), 77);
        EXPECT_EQ(onDisk.getInt(progress::keys::loadingPolicyShow, 0), 0);
    }
    // Moves the live store off the file before the file is removed.
    engine::SettingsStore::useMemory();
    std::filesystem::remove(file);
}

TEST_F(LoadingScreen, UntickingAndTickingAgainKeepsTheAgreement) {
    host("answer getAF 1\nat 1 send OnAppsFlyerReturnStatus 1\n");
    openMenu();
    click("privatySelectBut");
    click("privatySelectBut");
    EXPECT_TRUE(MenuStar::loadingPolicyAgree);
    EXPECT_EQ(tickPicture(), "tick_on");
    ASSERT_TRUE(runUntil([&] { return !wait()->shown(); }, 3));
    EXPECT_FALSE(wait()->promptShown());
    // The tick box is only there until the first completed start.
    EXPECT_EQ(engine::SettingsStore::instance().getInt(progress::keys::loadingPolicyShow, 0), 1);
}

TEST_F(LoadingScreen, BackInTheMenuLaterItIsGoneFromTheFirstFrame) {
    acceptedBefore();
    host("answer getAF 1\nat 0.5 send OnAppsFlyerReturnStatus 1\n");
    openMenu();
    ASSERT_TRUE(runUntil([&] { return !wait()->shown(); }, 2));
    // Loading another scene and then the menu builds a new screen object within the same process,
    // so what hides it must be state that outlives the scene.
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("newMap"));
    step();
    ASSERT_TRUE(engine::Engine::get().loadSceneNow("menu"));
    step();
    EXPECT_FALSE(wait()->shown());
    EXPECT_FLOAT_EQ(wait()->barWidth(), 0);
    wait()->enterGame(); // a late call does nothing
    runFor(1);
    EXPECT_EQ(eventTimes("_loading_finish").size(), 1u);
    // Index 1 puts the entry right after the report's first character, so it has to be the first
    // one.
    EXPECT_EQ(scenes::loadingReport().find("\"shown\": false"), 1u);
}

TEST_F(LoadingScreen, ALanguageChangeShowsOnTheNextFrame) {
    host();
    openMenu();
    startup::Textlink* line = wait()->privatyLabel.get();
    engine::ui::Image* logo = wait()->logoImage.get();
    EXPECT_EQ(logo->sprite(), "logo");
    EXPECT_NE(line->text().find("#098881"), std::string::npos);
    // Kept as the reference for the fallback: 115 must give this text again, while the other
    // languages in the list must differ from it.
    const std::string english = line->text();
    struct Case {
        int language;
        const char* logo;
        const char* colour;
    };
    // 36 shows that colour and logo vary apart: it has another link colour with the plain logo.
    // 115 gets the plain logo, the first colour and the English text.
    for (Case c :
         {Case{1, "logo_ja", "#098881"}, Case{15, "logo_hi", "#F5B856"}, Case{16, "logo_ur", "#F9F256"},
          Case{22, "logo_ar", "#098881"}, Case{36, "logo", "#F5B856"}, Case{115, "logo", "#098881"}}) {
        MenuStar::saveLanguage(c.language);
        step();
        EXPECT_EQ(logo->sprite(), c.logo) << c.language;
        EXPECT_NE(line->text().find(c.colour), std::string::npos) << c.language;
        EXPECT_EQ(line->currentHyperlinks().size(), 2u) << c.language;
        EXPECT_EQ(line->text() == english, c.language == 115) << c.language;
        // The tick box leads the line: on its right for Arabic and Urdu.
        const bool rtl = c.language == 16 || c.language == 22;
        EXPECT_EQ(wait()->privatySelectBut->transform().localPosition().x > 0, rtl) << c.language;
    }
}

// The agreement line's drawn words, left and right, in the units of the panel it sits on.
struct Extent {
    float left, right;
};

// With the tick box the line starts clear of it, on either side; once the box is no longer
// shown the line stands in the middle of its panel.
TEST_F(LoadingScreen, TheAgreementLineLeavesRoomForTheTickBoxOnlyWhileItShows) {
    // The mesh gives the line's ends relative to the label; adding the label's own x turns them
    // into panel units, the same as the tick box's position.
    auto extent = [this] {
        startup::Textlink* line = wait()->privatyLabel.get();
        const engine::text::TextMesh& m = line->mesh();
        float x = line->transform().localPosition().x;
        return Extent{x + m.lines.at(0).left, x + m.lines.at(0).right};
    };
    for (bool later : {false, true}) {
        for (int language : {3, 8, 22}) {
            SCOPED_TRACE(testing::Message() << (later ? "later launch, " : "first launch, ") << language);
            // Six launches run in one test, so each starts from a reset process and an empty
            // store; otherwise an acceptance or a finished screen from an earlier pass would carry
            // over. The acceptance and the language go in after the reset and before the menu
            // loads.
            app::resetProcessState(1);
            engine::SettingsStore::useMemory();
            if (later) acceptedBefore();
            MenuStar::saveLanguage(language);
            host();
            openMenu();
            step();
            engine::GameObject* tick = wait()->privatySelectBut.get();
            EXPECT_EQ(tick->activeSelf(), !later);
            Extent words = extent();
            if (later) {
                EXPECT_NEAR((words.left + words.right) / 2, 0, 2);
            } else {
                // The words must stay clear of 28 units on each side of the box's centre. With the
                // box on the right, for 22, the words end before it; otherwise they start after
                // it.
                const float x = tick->transform().localPosition().x, half = 28;
                if (language == 22)
                    EXPECT_LT(words.right, x - half);
                else
                    EXPECT_GT(words.left, x + half);
            }
        }
    }
}

TEST_F(LoadingScreen, ThePromptTakesTheLanguageEachTimeItIsShownWithItsNoUnderlined) {
    host();
    openMenu();
    // The tracking explanation is there but stays hidden on this path.
    engine::GameObject* tracking = nullptr;
    for (const auto& o : scene().objects())
        if (o->name() == "agreementView") tracking = o.get();
    ASSERT_NE(tracking, nullptr);
    EXPECT_FALSE(tracking->activeSelf());

    engine::GameObject* view = wait()->policyView.get();
    auto* prompt = view->getComponent<startup::AgreementSelect>();
    std::string english;
    // 3 comes first because its title becomes the reference the others are compared with; 115
    // falls back to it.
    for (int language : {3, 12, 14, 16, 1, 115}) {
        MenuStar::saveLanguage(language);
        // The prompt takes its texts when it is switched on, so each pass sets the language first
        // and ends by hiding the view again.
        view->setActive(true);
        step();
        EXPECT_FALSE(prompt->title->text().empty()) << language;
        EXPECT_FALSE(prompt->content->text().empty()) << language;
        if (language == 3) english = prompt->title->text();
        EXPECT_EQ(prompt->title->text() == english, language == 3 || language == 115) << language;
        engine::GameObject* underline = prompt->noText->gameObject().findChild("Underline");
        ASSERT_NE(underline, nullptr) << language;
        const std::string row = underline->getComponent<engine::ui::Text>()->text();
        EXPECT_GE(row.size(), 2u) << language;
        EXPECT_EQ(row.find_first_not_of('_'), std::string::npos) << language;
        // One child after several showings means that the underline is reused and not added anew
        // each time.
        EXPECT_EQ(prompt->noText->gameObject().transform().childCount(), 1u) << language;
        view->setActive(false);
        step();
    }
}

TEST_F(LoadingScreen, ATapOnALinkOpensItsPage) {
    acceptedBefore();
    host();
    openMenu();
    step();
    const auto& links = wait()->privatyLabel->currentHyperlinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Name, MenuStar::privateStr);
    EXPECT_EQ(links[1].Name, MenuStar::teamStr);
    const engine::Rect box = links[0].BoxList.at(0);
    engine::Vec2 at =
        wait()->privatyLabel->rectTransform().localToScreen({box.x + box.w / 2, box.y + box.h / 2});
    // Down and Up go in on separate frames at the same point, the middle of the first link's box,
    // which makes a tap and not a drag.
    engine::Input::push({engine::PointerEvent::Kind::Down, at});
    step();
    engine::Input::push({engine::PointerEvent::Kind::Up, at});
    step();
    int pages = 0;
    for (const bridge::JournalCall& c : bridge::HostLink::calls())
        if (c.method == "webPageShow") {
            ++pages;
            EXPECT_EQ(std::get<std::string>(c.args.at(0)), MenuStar::privateStr);
        }
    EXPECT_EQ(pages, 1);
    // The dump tells scripts where the links are.
    std::string report = scenes::loadingReport();
    EXPECT_NE(report.find(MenuStar::privateStr), std::string::npos) << report;
    EXPECT_NE(report.find("\"prompt\": false"), std::string::npos) << report;
}

} // namespace
