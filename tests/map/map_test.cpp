// The level map: its pages, the nodes, the automatic next level, the info and energy windows.
#include "progress/clock.h"
#include "scenes/app_scenes.h"
#include "tests/map/map_fixture.h"

namespace {

using namespace test;
using map::NewMapMain;
using map::NewMapScroll;
using progress::MenuStar;

// Drives the level map headless: a test stores progress, loads the "newMap" scene, presses nodes
// and buttons, and looks at windows, scroll position and static state. A node press records the
// level in NewMapMain::willGoId and opens either the info window or, without lives, the energy
// window; Play then spends a life and goes to the game scene. Progress has to be written before
// the scene is opened. NewMapMain and MenuStar keep their static fields from one scene to the
// next, so tests set the ones they depend on.
class Map : public MapFixture {};

TEST_F(Map, OpensOnThePageOfTheHighestLevelWonWithTheNodesAfterWonLevelsOpen) {
    struct Case {
        int maxLevel, page;
    };
    // The cases fit twelve levels to a page, counted from the highest level won and not from the
    // next one: 12 still opens page 1 though level 13 is open, and 13 opens page 2. Pages are 720
    // units wide, so page 25 rests at -17280.
    for (Case c : {Case{0, 1}, Case{12, 1}, Case{13, 2}, Case{300, 25}}) {
        SCOPED_TRACE(c.maxLevel);
        progress(c.maxLevel, 5);
        open("newMap");
        EXPECT_EQ(scroller().scrollPage, c.page);
        EXPECT_FLOAT_EQ(view().contentPosition().x, -720.f * (c.page - 1));
        EXPECT_TRUE(node(1)->open());
        // The cap keeps the lookup on the last node when all 300 levels are won; there is no node
        // 301.
        EXPECT_TRUE(node(std::min(c.maxLevel + 1, 300))->open());
        if (c.maxLevel < 300) {
            EXPECT_FALSE(node(c.maxLevel + 2)->open());
        }
    }
    // A won level without a star opens nothing.
    progress(0, 5);
    // The star count is written as 0 by hand because progress() stores counts only up to maxLevel
    // and removes none, so level 1 would still have the star given in the cases above.
    store().setInt("maxLevel", 1);
    store().setInt(progress::keys::starsCount(1), 0);
    open("newMap");
    EXPECT_FALSE(node(2)->open());
}

TEST_F(Map, ADragOfMoreThanAHundredUnitsTurnsAPageWithinTheFirstAndTheLast) {
    struct Case {
        int maxLevel;
        float drag;
        int page;
    };
    // Exactly 100 units is not enough in either direction. Dragging the content left, a negative
    // value, goes to the next page, and right to the previous one; page 1 and page 25 hold against
    // a drag outward.
    const Case cases[] = {{0, 100, 1},     {0, -100, 1},   {0, 101, 1},    {0, -101, 2},
                          {300, -101, 25}, {300, 101, 24}, {300, 100, 25}, {300, -100, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxLevel << " " << c.drag);
        progress(c.maxLevel, 5);
        open("newMap");
        NewMapScroll& s = scroller();
        float rest = view().contentPosition().x;
        s.onDragBegin();
        // The drag is measured from where the content rested at onDragBegin, so the position is
        // moved between the two calls.
        view().setContentPosition({rest + c.drag, 0});
        s.onDragEnd();
        EXPECT_EQ(s.scrollPage, c.page);
        // The exact float comparison works because the last step sets the target value itself
        // instead of passing it.
        ASSERT_TRUE(runUntil([&] { return view().contentPosition().x == s.targetOffset; }, 3));
        EXPECT_FLOAT_EQ(view().contentPosition().x, -720.f * (c.page - 1));
    }
}

TEST_F(Map, TheContentStepsToItsPageAndStopsOnIt) {
    // Before any page change the step is 10; after a turn 30, in the turn's direction.
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-50, 0, 10), -40);
    // -5 + 10 would be 5, beyond the target, so the result is the target. In the same way -700 -
    // 30 gives -730 and is held at -720.
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-5, 0, 10), 0);
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-600, -720, -30), -630);
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-700, -720, -30), -720);
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-50, 0, -30), 0); // pointing away: at once
    // A step of 0 would never arrive, so it jumps to the target like a step pointing away.
    EXPECT_FLOAT_EQ(NewMapScroll::stepToward(-50, 0, 0), 0);
    progress(0, 5);
    open("newMap");
    scroller().onDragBegin();
    view().setContentPosition({-150, 0});
    scroller().onDragEnd();
    step();
    // The drag of -150 turned to page 2, and one frame moves the content by one step of -30.
    EXPECT_FLOAT_EQ(view().contentPosition().x, -180);
}

TEST_F(Map, AfterAWinTheNextLevelsInfoWindowOpensByItselfOnlyWithLives) {
    progress(5, 3);
    NewMapMain::mapContinueGame = true;
    open("newMap");
    // The two waits bracket the delay: the window is still closed after 0.4 seconds and open by
    // 0.6.
    runFor(0.4);
    EXPECT_FALSE(shown("readyToPlay"));
    runFor(0.2);
    EXPECT_TRUE(shown("readyToPlay"));
    EXPECT_EQ(NewMapMain::willGoId, 6);
    EXPECT_EQ(text("readyToPlay/Window/Header/readyText"), "Level:6");
    EXPECT_FALSE(NewMapMain::mapContinueGame);

    // With no lives it waits for a later visit.
    progress(5, 0);
    NewMapMain::mapContinueGame = true;
    // Cleared so that the 6 expected at the end can only come from the later visit.
    NewMapMain::willGoId = 0;
    open("newMap");
    runFor(1);
    EXPECT_FALSE(shown("readyToPlay"));
    EXPECT_FALSE(shown("physicalLess"));
    // The flag is used up only when the window really opens. That is why the visit below, with two
    // lives, opens it without the flag being set again.
    EXPECT_TRUE(NewMapMain::mapContinueGame);
    progress(5, 2);
    open("newMap");
    runFor(0.6);
    EXPECT_TRUE(shown("readyToPlay"));
    EXPECT_EQ(NewMapMain::willGoId, 6);
}

TEST_F(Map, ANodeOpensTheInfoWindowOrWithoutLivesTheEnergyWindowALockedOneDoesNothing) {
    // Levels 1 to 3 are won with two stars, which opens nodes 1 to 4 and leaves 5 locked.
    progress(3, 2, 2);
    store().setInt("Score2", 640);
    open("newMap");
    // Drops the sounds recorded while the scene loaded, so an empty list means the locked node
    // made none.
    sounds.clear();
    click("node5"); // locked
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(shown("readyToPlay"));

    MenuStar::guideShowL1 = true;
    click("node2");
    EXPECT_FALSE(MenuStar::guideShowL1);
    EXPECT_TRUE(shown("readyToPlay"));
    EXPECT_EQ(NewMapMain::willGoId, 2);
    EXPECT_EQ(NewMapMain::willGoStar, 2);
    EXPECT_TRUE(find("readyToPlay/Window/readyStar2/readyLight2")->activeSelf());
    EXPECT_FALSE(find("readyToPlay/Window/readyStar3/readyLight3")->activeSelf());
    EXPECT_EQ(text("readyToPlay/Window/scoreRow/readyScore"), map::translate("Best") + ":640");
    // A tap around the window closes it.
    click("readyToPlay");
    EXPECT_FALSE(shown("readyToPlay"));

    MenuStar::Lifes = 0;
    click("node3");
    EXPECT_TRUE(shown("physicalLess"));
    EXPECT_FALSE(shown("readyToPlay"));
    // The level is recorded even when the energy window comes up, so the video's reward can lead
    // on to it.
    EXPECT_EQ(NewMapMain::willGoId, 3);
}

TEST_F(Map, TheInfoWindowShowsTheStoredBestScore) {
    progress(7, 3);
    store().setInt("Score7", 980);
    open("newMap");
    NewMapMain::instance->readyAnimation(1, 7);
    EXPECT_EQ(text("readyToPlay/Window/scoreRow/readyScore"), map::translate("Best") + ":980");
    NewMapMain::instance->readyAnimation(0, 8);
    // Level 8 has no stored score and shows 0, not the 980 left from the call before.
    EXPECT_EQ(text("readyToPlay/Window/scoreRow/readyScore"), map::translate("Best") + ":0");
    EXPECT_FALSE(find("readyToPlay/Window/readyStar1/readyLight1")->activeSelf());
}

TEST_F(Map, PlaySpendsALifeStoresTheLevelAndStartsTheLevelTwoGuideOnlyOnTheFirstTime) {
    struct Case {
        int maxLevel, level;
        bool guide;
    };
    // The guide needs both conditions: level 2, and level 2 not yet won. The second case fails the
    // one, the third the other.
    for (Case c : {Case{1, 2, true}, Case{2, 2, false}, Case{1, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.maxLevel << " " << c.level);
        progress(c.maxLevel, 4);
        // Starts from the opposite of the expected value, so Play must write the flag in both
        // directions. The step starts at 4 for the same reason.
        MenuStar::guideShowL2 = !c.guide;
        MenuStar::guideShowL2Step = 4;
        open("newMap");
        node(c.level)->mapNodeClick();
        click("readyToPlay/Window/readyGoBut");
        EXPECT_EQ(MenuStar::Lifes, 3);
        EXPECT_EQ(store().getInt("OpenLevel"), c.level);
        EXPECT_EQ(MenuStar::guideShowL2, c.guide);
        if (c.guide) {
            EXPECT_EQ(MenuStar::guideShowL2Step, 1);
        }
        EXPECT_TRUE(reaches("game"));
    }
}

TEST_F(Map, TheEnergyVideoGivesTwoLivesUntilTheDaysAllowanceIsUsed) {
    progress(4, 0, 3);
    store().setInt("surplusAdCount", 1);
    // The count belongs to a day, so it is stored together with today's date.
    store().setString("surplusAdDate", progress::dayText(progress::Clock::now()));
    open("newMap");
    click("node3");
    ASSERT_TRUE(shown("physicalLess"));
    click("physicalLess/Window/physicalLess");
    EXPECT_EQ(MenuStar::Lifes, 2);
    EXPECT_EQ(MenuStar::Instance->surplusAdCount, 0);
    EXPECT_FALSE(shown("physicalLess"));
    // The level comes from the press on node3 before the video; no second press is needed.
    EXPECT_TRUE(shown("readyToPlay"));
    EXPECT_EQ(NewMapMain::willGoId, 3);
    EXPECT_TRUE(find("readyToPlay/Window/readyStar3/readyLight3")->activeSelf());

    // The next press only says that today's videos are used up, once while it is shown.
    window("physicalLess")->setActive(true);
    click("physicalLess/Window/physicalLess");
    EXPECT_TRUE(find("physicalLess/windView")->activeSelf());
    EXPECT_EQ(text("physicalLess/windView/windText"), "Don't have enough times today");
    EXPECT_EQ(MenuStar::Lifes, 2);
    runFor(1.6);
    EXPECT_FALSE(find("physicalLess/windView")->activeSelf());
    // Closed while its message is up, the window opens again without it.
    click("physicalLess/Window/physicalLess");
    window("physicalLess")->setActive(false);
    // Waits beyond the message's normal time while the window is closed, so the check covers a
    // message cut short by closing.
    runFor(2);
    window("physicalLess")->setActive(true);
    EXPECT_FALSE(find("physicalLess/windView")->activeSelf());
}

// The back key undoes one layer at a time: an open window, then the map, and on the start page it
// asks the engine to quit.
TEST_F(Map, TheBackButtonAndTheBackKeyLeadToTheStartPage) {
    progress(1, 5);
    open("newMap");
    click("mapBack");
    EXPECT_TRUE(reaches("menu"));
    open("newMap");
    node(1)->mapNodeClick();
    engine::Input::pushBack();
    step();
    EXPECT_FALSE(shown("readyToPlay")); // the window first
    engine::Input::pushBack();
    EXPECT_TRUE(reaches("menu"));
    engine::Input::pushBack();
    step();
    EXPECT_TRUE(engine::Engine::get().quitRequested());
}

TEST_F(Map, TheDumpNamesThePageTheOpenLevelsAndTheWindow) {
    progress(13, 5);
    open("newMap");
    node(14)->mapNodeClick();
    std::string r = scenes::mapReport();
    EXPECT_NE(r.find("\"page\": 2"), std::string::npos) << r;
    // Thirteen won levels open fourteen nodes, the won ones and the next.
    EXPECT_NE(r.find("\"open\": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]"), std::string::npos) << r;
    EXPECT_NE(r.find("\"window\": \"readyToPlay\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"willGoId\": 14"), std::string::npos) << r;
    EXPECT_NE(scenes::appReport().find("\"window\": \"readyToPlay\""), std::string::npos);
}

} // namespace
