// The level-end windows: what they credit, their videos, their ways out and their messages.
#include "tests/rewards/windows_fixture.h"

namespace {

using namespace test;
using field::GameState;
using play::GamePlay;
using progress::MenuStar;

// Opens the windows that follow a level, plus the gold shop, and checks gold, money, scene
// changes, messages and reports. Gold and money are credited when a window opens, so where a test
// reads its starting values matters: before opening to measure the credit, after opening to show
// that closing adds nothing. A scripted host decides whether a video completes or fails, and it
// records the calls that the report checks count. The ways out go through GamePlay flags and a
// scene load that takes effect a frame later.
class RewardWindows : public WindowsFixture {};

TEST_F(RewardWindows, TheGoldWindowCreditsNAtOnceAndThreeTimesNAfterAVideo) {
    playSmall();
    MenuStar::Gems = 0;
    auto* end = open<rewards::NewGameEnd>(rewards::kGoldWindow);
    ASSERT_NE(end, nullptr);
    // The reward varies between 55 and 65, so the checks below compare with rewardInt and not with
    // a fixed number.
    EXPECT_GE(end->rewardInt, 55);
    EXPECT_LE(end->rewardInt, 65);
    EXPECT_EQ(MenuStar::Gems, end->rewardInt);
    EXPECT_EQ(store().getInt("Gems"), end->rewardInt);
    EXPECT_EQ(textAt(rewards::kGoldWindow, "panel/goldText"), "+" + std::to_string(end->rewardInt));
    EXPECT_EQ(textAt(rewards::kGoldWindow, "panel/dismissView/tapText"), "Tap to continue");
    EXPECT_TRUE(ms().hasMask);

    // N = 60: 60 at the window, 180 once the video is watched (the desktop's videos succeed).
    MenuStar::Gems = 60;
    // Gold and reward are both forced to 60, as if the window had just credited its N. The video
    // then adds the missing 2 × 60 = 120, which makes three times N in all.
    end->rewardInt = 60;
    press("NewMenuComplete/gameEndAddGold");
    EXPECT_EQ(MenuStar::Gems, 180);
    EXPECT_EQ(store().getInt("Gems"), 180);
    EXPECT_TRUE(GamePlay::mapContinueGame);
    EXPECT_EQ(scene().name(), "newMap");
}

TEST_F(RewardWindows, TheGoldWindowsCloseLeadsToTheMapAndLiftsTheMask) {
    playSmall();
    open<rewards::NewGameEnd>(rewards::kGoldWindow);
    // Read after the window has opened, so the reward is already included and any further credit
    // on closing would show.
    int gems = MenuStar::Gems;
    windowObject(rewards::kGoldWindow)->getComponent<rewards::NewGameEnd>()->dismissView();
    EXPECT_FALSE(ms().hasMask);
    EXPECT_EQ(MenuStar::Gems, gems);
    EXPECT_TRUE(GamePlay::mapContinueGame);
    // The mask is lifted at once, but the new scene is there only after the next frame.
    EXPECT_EQ(sceneAfterFrame(), "newMap");
}

TEST_F(RewardWindows, TheOutOfMovesWindowsCloseReplaysOnlyWithLivesLeft) {
    struct Case {
        int lives;
        const char* scene;
        bool again;
    };
    for (Case c : {Case{0, "newMap", false}, Case{3, "game", true}}) {
        SCOPED_TRACE(c.lives);
        playSmall();
        MenuStar::Lifes = c.lives;
        // The flag is static and the first case expects it to stay false, so a true left behind
        // earlier has to be cleared.
        GamePlay::endPlayAgain = false;
        // Read before the window opens, because this window must not credit any gold on opening.
        int gems = MenuStar::Gems;
        auto* end = open<rewards::NewGameEnd>(rewards::kOutOfMovesWindow);
        EXPECT_EQ(MenuStar::Gems, gems); // nothing credited
        EXPECT_EQ(textAt(rewards::kOutOfMovesWindow, "panel/gameOverAddStep/gameOverAddStepText"),
                  "Continue");
        end->dismissView();
        EXPECT_EQ(sceneAfterFrame(), c.scene);
        EXPECT_EQ(GamePlay::endPlayAgain, c.again);
        EXPECT_EQ(MenuStar::Lifes, c.lives); // the replay spends no life
    }
}

TEST_F(RewardWindows, TheOutOfMovesVideoGivesFiveMovesAndPlayGoesOn) {
    playSmall(1);
    field::LevelData::setLimitAmount(0);
    // The loss is declared by hand instead of played out; the window then has to open by itself
    // within 2 s.
    GamePlay::setGameStatus(GameState::GameOver);
    ASSERT_TRUE(runUntil([&] { return windowObject(rewards::kOutOfMovesWindow)->activeSelf(); }, 2));
    step();
    press("MenuGameOver/gameOverAddStep");
    // The limit was set to 0 above, so the 5 here is the video's gift alone.
    EXPECT_EQ(field::LevelData::LimitAmount(), 5.f);
    EXPECT_EQ(status(), GameState::Playing);
    EXPECT_FALSE(windowObject(rewards::kOutOfMovesWindow)->activeSelf());
    EXPECT_FALSE(ms().hasMask);
    EXPECT_EQ(scene().name(), "game");
}

TEST_F(RewardWindows, ASecondFailedVideoWhileTheMessageIsUpShowsNothingNew) {
    useHost("video fail\n");
    playSmall();
    auto* end = open<rewards::NewGameEnd>(rewards::kGoldWindow);
    int gems = MenuStar::Gems;
    engine::GameObject* box = windowObject(rewards::kGoldWindow)->findChild("panel/windView");
    end->gameEndAddGold();
    ASSERT_TRUE(runUntil([&] { return box->activeSelf(); }, 2)) << "no failure message";
    // Taken when the box is first seen, as the start for the 1.5 s measured below.
    double shownAt = engine::Time::time;
    EXPECT_EQ(textAt(rewards::kGoldWindow, "panel/windView/windText"),
              "The AD failed to play. Please try again later");
    // The second video fails 1 s later, while the box is still up.
    end->gameEndAddGold();
    // Runs to about 1.2 s after the message appeared, past the second failure at about 1 s, to
    // show that this failure does not take the box down early.
    runFor(1.2);
    EXPECT_TRUE(box->activeSelf());
    ASSERT_TRUE(runUntil([&] { return !box->activeSelf(); }, 1));
    // If the second failure had restarted the wait, the box would have stayed until about 2.5 s.
    EXPECT_NEAR(engine::Time::time - shownAt, 1.5, 0.05); // hidden 1.5 s after the first
    EXPECT_EQ(MenuStar::Gems, gems);
    EXPECT_TRUE(windowObject(rewards::kGoldWindow)->activeSelf());
}

TEST_F(RewardWindows, TheGoldShopGivesSixtyForAVideoAndNothingForAFailure) {
    // One line for each video, in order: the first try fails and the second completes.
    useHost("video fail\nvideo complete\n");
    playSmall();
    MenuStar::Gems = 10;
    // The scene keeps its own gold count beside MenuStar::Gems. The payment must raise both by the
    // same 60, whatever value this one started from.
    int32_t sceneCopy = progress::InitScript::Gems;
    auto* gold = open<rewards::NewGameGold>(rewards::kGoldShopWindow);
    EXPECT_EQ(textAt(rewards::kGoldShopWindow, "panel/goldViewAdShow/goldViewAdShowText"), "Receive");
    gold->goldViewAdShow();
    runFor(1.5);
    EXPECT_EQ(MenuStar::Gems, 10);
    // A failed video leaves the shop open, which is what allows the second try from the same
    // window.
    EXPECT_TRUE(windowObject(rewards::kGoldShopWindow)->activeSelf());
    gold->goldViewAdShow();
    runFor(1.5);
    EXPECT_EQ(MenuStar::Gems, 70);
    EXPECT_EQ(progress::InitScript::Gems, sceneCopy + 60); // the scene's gold counter follows
    EXPECT_FALSE(windowObject(rewards::kGoldShopWindow)->activeSelf());
    // Two videos were asked for and one was completed, yet the event is reported once.
    EXPECT_EQ(calls("LogEvent", "quillory_video_show_addgold"), 1);
}

// ---- The money window ----

struct MoneyCase {
    int language;
    int level;
    // A pointer to member, so that each case can name its currency's list before any MenuStar
    // exists; it is applied to the Instance once the level runs.
    std::vector<std::string> MenuStar::*list;
    const char* entry;
    const char* shown;
    int picture; // the picture entry it shows
};

TEST_F(RewardWindows, AFirstWinCreditsTheLevelsAmountOfTheLanguagesCurrency) {
    MenuStar::shouMoney = true;
    for (MoneyCase c : {MoneyCase{3, 12, &MenuStar::englishList, "0.25", "$0.25", 2},
                        MoneyCase{115, 12, &MenuStar::indiaList, "1250", "₹1,250.00", 14}}) {
        SCOPED_TRACE(c.language);
        store().setInt("Language", c.language);
        // With 11 levels won, level 12 is the next one and its win counts as a first win.
        store().setInt("maxLevel", 11);
        store().setString("rewardStr", "");
        playSmall();
        ASSERT_EQ(MenuStar::languageIndex, c.language);
        float before = MenuStar::Instance->allMoney; // levels 1 to 11 in this currency
        EXPECT_GT(before, 0.f);
        // Level 12 reads entry 11 of the list, which is the entry overwritten next, so the
        // credited amount is known exactly.
        ms().currentLevel = c.level;
        (MenuStar::Instance->*c.list)[static_cast<std::size_t>(c.level - 1)] = c.entry;
        GamePlay::isNewGuanka = true;
        int gems = MenuStar::Gems;
        auto* money = open<rewards::NewGameMoney>(rewards::kMoneyWindow);
        EXPECT_EQ(textAt(rewards::kMoneyWindow, "panel/moneyText"), c.shown);
        // The store is credited while the window opens, with no button pressed: in the first case
        // it holds the earlier sum plus 0.25.
        EXPECT_FLOAT_EQ(store().getFloat("allMoney"), before + std::stof(c.entry));
        EXPECT_EQ(MenuStar::Gems, gems + money->rewardInt);
        EXPECT_TRUE(windowObject(rewards::kMoneyWindow)->findChild("panel/detailText")->activeSelf());
        EXPECT_EQ(money->englishImage->sprite(), money->moneyCountry[static_cast<std::size_t>(c.picture)]);
        EXPECT_DOUBLE_EQ(rewards::WindowFigures::money, static_cast<double>(money->moneyFloat));
    }
}

TEST_F(RewardWindows, AReplayedLevelShowsNoMoneyButStillPaysGold) {
    MenuStar::shouMoney = true;
    store().setInt("maxLevel", 4);
    // In this window the language number is not compared: "4B" selects the second set although the
    // picture is entry 2, that of language 3. The wallet would ask for both number and letter.
    store().setString("rewardStr", "4B"); // any "B" picks the second picture set here
    playSmall();
    float before = MenuStar::Instance->allMoney;
    GamePlay::isNewGuanka = false;
    int gems = MenuStar::Gems;
    auto* money = open<rewards::NewGameMoney>(rewards::kMoneyWindow);
    // A replay shows a plain "$0" and not the two decimals of a credited amount.
    EXPECT_EQ(textAt(rewards::kMoneyWindow, "panel/moneyText"), "$0");
    EXPECT_FALSE(windowObject(rewards::kMoneyWindow)->findChild("panel/detailText")->activeSelf());
    EXPECT_FLOAT_EQ(store().getFloat("allMoney"), before);
    EXPECT_EQ(MenuStar::Gems, gems + money->rewardInt);
    EXPECT_EQ(money->englishImage->sprite(), money->moneyCountry2[2]);

    // The video triples the gold and leaves the money alone (the window goes with its scene).
    int reward = money->rewardInt;
    press("gameMoneyView/showAdAction");
    // Opening has paid the reward once and the video adds it twice more, so a reward of 60 ends at
    // 180 above the starting gold.
    EXPECT_EQ(MenuStar::Gems, gems + 3 * reward);
    EXPECT_FLOAT_EQ(store().getFloat("allMoney"), before);
    EXPECT_EQ(scene().name(), "newMap");
}

TEST_F(RewardWindows, TheMoneyWindowsCloseFliesTheCoinsAndLeavesAfterTwoSeconds) {
    MenuStar::shouMoney = true;
    store().setInt("maxLevel", 2);
    playSmall();
    float before = MenuStar::Instance->allMoney;
    GamePlay::isNewGuanka = true;
    auto* money = open<rewards::NewGameMoney>(rewards::kMoneyWindow);
    ASSERT_GT(money->moneyFloat, 0.f);
    float after = money->saveMoneyValue;
    EXPECT_FLOAT_EQ(after, before + money->moneyFloat);
    EXPECT_FLOAT_EQ(MenuStar::Instance->allMoney, before); // the display follows on the close
    press("gameMoneyView/dismissView");
    auto coins = [&] {
        int n = 0;
        for (auto& o : scene().objects())
            if (o->name() == "flyMoney" && !o->pendingDestroy()) ++n;
        return n;
    };
    // All the coins exist as soon as the window is closed; they are not released one after
    // another.
    EXPECT_EQ(coins(), rewards::MenuPhysicalMoney::kCoins);
    runFor(1.15);
    EXPECT_EQ(coins(), 0); // each reached the balance at 1.1 s
    // Now 1.55 s after the close: the coins have landed and the balance shows the new sum, but the
    // level is still loaded.
    runFor(0.4);
    EXPECT_FLOAT_EQ(MenuStar::Instance->allMoney, after);
    EXPECT_EQ(scene().name(), "game");
    // This brings the total to 2.15 s, just past the two seconds after which the map replaces the
    // level.
    runFor(0.6);
    EXPECT_EQ(scene().name(), "newMap");
    EXPECT_TRUE(GamePlay::mapContinueGame);
}

TEST_F(RewardWindows, EveryLevelEndWindowReportsItselfAndTheDumpNamesIt) {
    useHost("");
    playSmall();
    // The level start may have shown an interstitial already, so the window's own one is counted
    // from here.
    int interstitials = calls("showInterstitialAd");
    open<rewards::NewGameEnd>(rewards::kGoldWindow);
    EXPECT_EQ(calls("LogEvent", "quillory_interstitial_show_reward"), 1);
    EXPECT_EQ(calls("showInterstitialAd"), interstitials + 1);
    EXPECT_EQ(calls("LogEventForTrackLevel"), 1); // level 1 is tracked
    // Taken while the window is still open, because the dump names the open window; after the
    // close below the same field reads null.
    std::string dump = rewards::appReportWithWindows();
    EXPECT_NE(dump.find("\"window\": \"NewMenuComplete\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"reward\": " + std::to_string(rewards::WindowFigures::reward)), std::string::npos);
    windowObject(rewards::kGoldWindow)->setActive(false);
    EXPECT_NE(rewards::appReportWithWindows().find("\"window\": null"), std::string::npos);
}

} // namespace
