// The settings window of the game scene, the rating window and the start page.
#include "bridge/scripted_host.h"
#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "tests/map/map_fixture.h"

namespace {

using namespace test;
using map::NewGameSet;
using progress::MenuStar;

// Exercises the windows around a level: settings, energy, info and rating windows, the start page
// and the captions that depend on the language. Tests press the real buttons by path and then read
// window visibility, stored settings and the static MenuStar fields. Tests of the settings window
// first start a level built from this row; the others open a scene by name. Controls that reload
// or change the scene need further frames before their result can be read, hence the step, steps
// and reaches calls.
const std::string kRows = "3 3 1 1 2 2 3 3 1 1 2";

// Adds the settings window and the audio sources to the map fixture. Objects are looked up anew on
// every call, because a retry replaces the scene and with it the objects.
class Windows : public MapFixture {
  protected:
    NewGameSet& settings() { return *window("NewGameSet")->getComponent<NewGameSet>(); }
    // Goes through the head-up button rather than setActive, so what the button sets up takes
    // part. A failed assertion here leaves only this helper, and the calling test runs on.
    void openSettings() {
        click("Canvas/Hud/TopBar/setBut");
        ASSERT_TRUE(shown("NewGameSet"));
    }
    float volume(const char* name) {
        return scene().find(name)->getComponent<engine::AudioSource>()->volume();
    }
};

TEST_F(Windows, TheSettingsWindowBlocksShotsAndItsCaptionsAreTranslated) {
    progress(3, 5);
    play(level({kRows, kRows}));
    openSettings();
    // The mask is set while the settings are open and must be gone after closing, or shots would
    // stay blocked.
    EXPECT_TRUE(ms().hasMask);
    EXPECT_EQ(text("NewGameSet/Window/retryBut/retryButText"), "Retry");
    EXPECT_EQ(text("NewGameSet/Window/privacy_but/lab_privacy_but"), "Privacy Policy");
    EXPECT_NE(find("NewGameSet/Window/privacy_but/lab_privacy_but/Underline"), nullptr);
    click("NewGameSet/Window/returnBut");
    EXPECT_FALSE(shown("NewGameSet"));
    EXPECT_FALSE(ms().hasMask);
    EXPECT_EQ(scene().name(), "game");
}

TEST_F(Windows, RetryReloadsTheLevelAtOnceDuringTheFirstGuideAndOtherwiseNeedsALife) {
    // No lives at all: the first retry can succeed only because the guide makes it free.
    progress(0, 0);
    MenuStar::guideShowL1 = true;
    play(level({kRows, kRows}));
    openSettings();
    click("NewGameSet/Window/retryBut");
    // On the free path endPlayAgain stays false, and the reloaded level starts without its info
    // window.
    EXPECT_FALSE(play::GamePlay::endPlayAgain);
    steps(2); // the scene is loaded again and starts
    EXPECT_EQ(play::mainscript::shots, 0);
    EXPECT_EQ(MenuStar::Lifes, 0);
    EXPECT_FALSE(shown("physicalLess")); // a new game scene, nothing open
    EXPECT_FALSE(shown("readyToPlay"));

    // The same press with the guide off now meets the empty lives. The energy window opens over
    // the settings, which stay open, and the level is not reloaded.
    MenuStar::guideShowL1 = false;
    openSettings();
    click("NewGameSet/Window/retryBut");
    step();
    EXPECT_TRUE(shown("physicalLess"));
    EXPECT_TRUE(shown("NewGameSet"));
    EXPECT_EQ(scene().name(), "game");

    // The energy video gives two lives and closes its window; with a life the level comes back
    // with its info window, whose Play spends it.
    click("physicalLess/Window/physicalLess");
    EXPECT_EQ(MenuStar::Lifes, 2);
    EXPECT_FALSE(shown("physicalLess"));
    // Remembers the old scene's object, so the comparison below can tell a reloaded level from one
    // that merely went on.
    engine::GameObject* before = &ms().gameObject();
    click("NewGameSet/Window/retryBut");
    steps(2);
    // Checked before ms() is used, since the reload replaces the instance.
    ASSERT_NE(play::mainscript::Instance, nullptr);
    ASSERT_NE(&ms().gameObject(), before);
    EXPECT_TRUE(shown("readyToPlay"));
    EXPECT_TRUE(ms().hasMask);
    click("readyToPlay/Window/readyGoBut");
    // 0 lives plus 2 from the video, less 1 for Play. The retry press itself costs nothing.
    EXPECT_EQ(MenuStar::Lifes, 1);
    // The window needs some frames to close, and the mask is released with it.
    runFor(0.6);
    EXPECT_FALSE(shown("readyToPlay"));
    EXPECT_FALSE(ms().hasMask);
}

// One stored value, "Music", stands for both audio sources. Each press flips it and must set both
// volumes at once, 0 or 1, without a reload.
TEST_F(Windows, TheSoundSwitchGovernsMusicAndEffectsTogether) {
    progress(1, 5);
    play(level({kRows}));
    openSettings();
    EXPECT_TRUE(find("NewGameSet/Window/videoBut/videoOpen")->activeSelf());
    click("NewGameSet/Window/videoBut");
    EXPECT_EQ(store().getInt("Music"), 0);
    EXPECT_EQ(volume("Music"), 0);
    EXPECT_EQ(volume("SoundBase"), 0);
    click("NewGameSet/Window/videoBut");
    EXPECT_EQ(store().getInt("Music"), 1);
    EXPECT_EQ(volume("Music"), 1);
    EXPECT_EQ(volume("SoundBase"), 1);
    EXPECT_TRUE(find("NewGameSet/Window/videoBut/videoOpen")->activeSelf());
}

TEST_F(Windows, TheLanguageButtonHidesTheSettingsAndOpensTheChooser) {
    progress(1, 5);
    play(level({kRows}));
    openSettings();
    click("NewGameSet/Window/languageBut");
    EXPECT_FALSE(shown("NewGameSet"));
    EXPECT_TRUE(shown("NewGameLanguage"));
}

TEST_F(Windows, ThePrivacyOptionsButtonWaitsForTheHostsAnswer) {
    auto host = std::make_unique<bridge::ScriptedHost>(
        std::get<bridge::HostScript>(bridge::parseHostScript("answer canShowGDPR 1\nform done\n")));
    // The host is installed before the level starts, so its answer to canShowGDPR is there when
    // the settings window decides whether to show the button. The link takes ownership of it.
    bridge::HostLink::install(std::move(host));
    progress(1, 5);
    play(level({kRows}));
    openSettings();
    ASSERT_TRUE(find("NewGameSet/Window/gdprUnder")->activeSelf());
    EXPECT_TRUE(settings().gdprPressable());
    click("NewGameSet/Window/gdprUnder/lab_gdprUnder");
    // The press locks the button until the host replies, which keeps a double tap from asking for
    // two forms.
    EXPECT_FALSE(settings().gdprPressable());
    click("NewGameSet/Window/gdprUnder/lab_gdprUnder"); // not pressable: no second request
    int forms = 0;
    // The comparison counts as 0 or 1, so the sum is the number of form requests among the
    // recorded calls.
    for (auto& c : bridge::HostLink::calls()) forms += c.method == "showPrivacyOptionsForm";
    EXPECT_EQ(forms, 1);
    steps(2);
    EXPECT_TRUE(settings().gdprPressable());
    // The host link outlives the test, so the scripted host is taken out again for the tests that
    // follow.
    bridge::HostLink::install(nullptr);
}

TEST_F(Windows, TheRatingWindowStartsLevelTwoOnlyOnceAStarIsChosen) {
    progress(1, 3);
    open("newMap");
    // Both statics are set after the map has loaded and before Play is pressed, which is when the
    // choice between the rating window and the level is made.
    map::NewMapBut::iPhonePlatform = true;
    MenuStar::shouMoney = true;
    node(2)->mapNodeClick();
    click("readyToPlay/Window/readyGoBut");
    ASSERT_TRUE(shown("scoreView"));
    EXPECT_FALSE(shown("readyToPlay"));
    // Stored as soon as the window appears, not when a rating is given, so leaving it unanswered
    // also counts as shown.
    EXPECT_EQ(store().getInt("showScore"), 1);
    EXPECT_EQ(text("scoreView/Window/Header/titleText"), "Write a review");
    // Without a star the button does nothing: the window stays and the three lives are untouched.
    click("scoreView/Window/scoreBut");
    EXPECT_TRUE(shown("scoreView"));
    EXPECT_EQ(MenuStar::Lifes, 3);
    // Choosing star 3 lights it and leaves 4 dark; it also turns the button active, hides the hand
    // and changes the caption's colour.
    click("scoreView/Window/starBut3");
    EXPECT_TRUE(find("scoreView/Window/starBut3/star3")->activeSelf());
    EXPECT_FALSE(find("scoreView/Window/starBut4/star4")->activeSelf());
    EXPECT_TRUE(find("scoreView/Window/scoreBut/butActive")->activeSelf());
    EXPECT_FALSE(find("scoreView/Window/scoreHand")->activeSelf());
    EXPECT_EQ(find("scoreView/Window/scoreBut/butText")->getComponent<engine::ui::Text>()->color,
              engine::Color::rgba8(123, 75, 20, 255));
    click("scoreView/Window/scoreBut");
    // The life is spent here and not at the first Play press, so the detour through the rating
    // window costs one life in all.
    EXPECT_EQ(MenuStar::Lifes, 2);
    EXPECT_EQ(MenuStar::showScoreMark, 1);
    EXPECT_TRUE(MenuStar::guideShowL2);
    EXPECT_TRUE(reaches("game"));

    // Shown once per install; the Android build never shows it.
    open("newMap");
    node(2)->mapNodeClick();
    click("readyToPlay/Window/readyGoBut");
    // iPhonePlatform is still true, so it is the stored showScore that keeps the window away.
    EXPECT_FALSE(shown("scoreView"));
    EXPECT_TRUE(reaches("game"));
}

TEST_F(Windows, TheRatingTitleFollowsTheLanguage) {
    progress(1, 3);
    open("newMap");
    for (auto [language, title] :
         {std::pair{3, "Write a review"}, std::pair{12, "Eine Rezension schreiben"}}) {
        // The title is set when the window becomes active. A change of language therefore shows
        // only after hiding and showing it, which is why the loop ends by hiding it.
        MenuStar::languageIndex = language;
        window("scoreView")->setActive(true);
        EXPECT_EQ(text("scoreView/Window/Header/titleText"), title);
        window("scoreView")->setActive(false);
    }
}

TEST_F(Windows, TheStartPagePlaysLevelOneAtOnceOnTheFirstLaunchAndTheMapLater) {
    open("menu");
    ASSERT_TRUE(MenuStar::guideShowL1); // a fresh profile
    EXPECT_EQ(text("Canvas/StartPage/levelPlate/menuLevelText"), "Level1");
    click("Canvas/StartPage/pagePlay");
    ASSERT_TRUE(reaches("game"));
    step();
    // The start page stores the level and the guide flag itself, since the first launch skips the
    // map where a level is otherwise chosen.
    EXPECT_EQ(store().getInt("OpenLevel"), 1);
    EXPECT_EQ(store().getInt("guideShowL1"), 1);
    EXPECT_EQ(ms().currentLevel, 1);
    EXPECT_TRUE(ms().guideGester->activeSelf()); // the hand sweeps

    // The flag alone decides where the button leads: with it off, the same press goes to the map.
    MenuStar::guideShowL1 = false; // the next launch
    open("menu");
    click("Canvas/StartPage/pagePlay");
    EXPECT_TRUE(reaches("newMap"));
}

// The tap-to-continue line stands on the window's card, and a tap on it closes the window.
TEST_F(Windows, TheTapLineIsOnTheCardAndClosesTheWindow) {
    // The info and energy windows appear twice because the map and the game scene both have them,
    // and the line must work in either.
    const std::pair<const char*, const char*> cases[] = {
        {"newMap", "readyToPlay"}, {"newMap", "physicalLess"}, {"menu", "Tutorial"},
        {"game", "NewGameSet"},    {"game", "readyToPlay"},    {"game", "physicalLess"}};
    for (auto [sceneName, windowName] : cases) {
        SCOPED_TRACE(std::string(sceneName) + " " + windowName);
        open(sceneName);
        // Shown directly, without the presses and lives that normally lead to it, so only the line
        // itself is tested.
        window(windowName)->setActive(true);
        step();
        const std::string line = std::string(windowName) + "/Window/tapText";
        ASSERT_NE(find(line), nullptr);
        EXPECT_EQ(text(line), "Tap to continue");
        // click() needs a Button on the very object named, so the line must carry its own and not
        // rely on the card behind it.
        click(line);
        step();
        EXPECT_FALSE(shown(windowName));
    }
}

// The map's balance shows the player's own currency and, with no wallet to open, is no button.
TEST_F(Windows, TheMapBalanceShowsThePlayersCurrency) {
    // Written to the store before the scene opens, so the coin is picked from the stored language
    // during loading.
    store().setInt(progress::keys::Language, 1);
    open("newMap");
    step();
    engine::GameObject* coin = find("moneyLayer/MenuPhysicalMoney/moneyImage");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getComponent<engine::ui::Image>()->sprite(), "money_coin_jpy");
    // The background must have no Button component at all; one that merely did nothing would fail
    // here.
    EXPECT_EQ(find("moneyLayer/MenuPhysicalMoney/moneyBg")->getComponent<engine::ui::Button>(), nullptr);
}

// The head-up "Level" caption is in the player's language.
TEST_F(Windows, TheLevelCaptionFollowsTheLanguage) {
    // The scene is opened again for each language, because the caption is checked as it stands
    // after loading and not after a change in a running level.
    for (auto [language, caption] : {std::pair{3, "Level"}, std::pair{4, "Уровень"}}) {
        SCOPED_TRACE(language);
        store().setInt(progress::keys::Language, language);
        open("game");
        step();
        EXPECT_EQ(text("Hud/TopBar/LevelCaption"), caption);
    }
}

} // namespace
