// Boosts and the swap: prices, stock, the gold window, marking the loaded ball, the
// "Change" button and the development keys.
#include <string>

#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "field/ball.h"
#include "field/color_ball_script.h"
#include "field/grid.h"
#include "play/button_handlers.h"
#include "play/counter.h"
#include "play/development_keys.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using field::GameState;
using field::LevelData;
using play::GamePlay;
using progress::BoostType;
using progress::MenuStar;

const std::string kRed = "3 3 3 3 3 3 3 3 3 3 3";

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// Fixture for the boost tests, driving the handlers of the manager on Canvas/Hud directly. Gold
// and stock come from the settings store, so a test writes them before play() starts the level,
// and the scene helpers here work only after it.
class Boosts : public GameFixture {
  protected:
    play::AnimationManager& manager() {
        return *scene().find("Canvas/Hud")->getComponent<play::AnimationManager>();
    }
    // Gives the gold window under the canvas, or creates an inactive one with that name if the
    // canvas has none. It must be called before a press, so that a later activeSelf() of true can
    // be put down to the press.
    engine::GameObject* goldWindow() {
        engine::GameObject* canvas = scene().find("Canvas");
        engine::GameObject* w = canvas->findChild("gameGoldView");
        if (!w) {
            w = scene().create("gameGoldView", canvas);
            w->setActive(false);
        }
        return w;
    }
    // Maps a boost type to its handler, so that the tables below can name the boost as data. There
    // is no default branch: a new boost type needs its own case here, or the press does nothing.
    void press(BoostType t) {
        switch (t) {
        case BoostType::FiveBallsBoost:
            manager().FiveBallsBoost();
            break;
        case BoostType::ColorBallBoost:
            manager().ColorBallBoost();
            break;
        case BoostType::FireBallBoost:
            manager().FireBallBoost();
            break;
        }
    }
    std::string sprite(engine::GameObject* b) { return b->getComponent<engine::SpriteRenderer>()->sprite(); }
};

TEST_F(Boosts, PricesStockAndTheGoldWindow) {
    // Gold and stock are written before the level starts; goldAfter and storedAfter are what must
    // remain after one press. windowOpens also means that the boost is refused.
    struct Case {
        const char* what;
        BoostType type;
        int gold, stock;
        int goldAfter, storedAfter;
        bool windowOpens;
    };
    // The amounts sit on the price limits: 100 gold leaves 10 after the five moves at 90, while 89
    // is one short, and 279 is one short of the fire ball's 280. Stock is used before gold, so 2
    // in stock becomes 1 with no gold spent. Bought five moves leave -1 in the store, where the
    // bought balls leave 0.
    const Case cases[] = {
        {"five moves bought", BoostType::FiveBallsBoost, 100, 0, 10, -1, false},
        {"five moves from the stock", BoostType::FiveBallsBoost, 0, 2, 0, 1, false},
        {"five moves, too little gold", BoostType::FiveBallsBoost, 89, 0, 89, 0, true},
        {"fire ball, too little gold", BoostType::FireBallBoost, 279, 0, 279, 0, true},
        {"fire ball bought", BoostType::FireBallBoost, 280, 0, 0, 0, false},
        {"colour ball bought", BoostType::ColorBallBoost, 150, 0, 0, 0, false},
        {"colour ball from the stock", BoostType::ColorBallBoost, 0, 2, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store outlives a single case, so it is emptied first; otherwise the stock or gold
        // left by one row would decide the next.
        store().deleteAll();
        store().setInt("Gems", c.gold);
        store().setInt(progress::boostKey(c.type), c.stock);
        play(level({kRed}));
        engine::GameObject* window = goldWindow();
        engine::GameObject* loaded = loadedBall();
        // Read before the press, since the five moves case checks the difference and not a fixed
        // total.
        float moves = LevelData::LimitAmount();
        press(c.type);
        bool applied = !c.windowOpens;
        // The gold is held in two static fields besides the store, and all three must agree after
        // the press.
        EXPECT_EQ(MenuStar::Gems, c.goldAfter);
        EXPECT_EQ(progress::InitScript::Gems, c.goldAfter);
        EXPECT_EQ(store().getInt(progress::boostKey(c.type)), c.storedAfter);
        EXPECT_EQ(window->activeSelf(), c.windowOpens);
        EXPECT_EQ(progress::InitScript::Instance->BoostActivated, applied);
        auto* b = field::ball::of(loaded);
        switch (c.type) {
        case BoostType::FiveBallsBoost:
            EXPECT_EQ(LevelData::LimitAmount(), moves + (applied ? 5 : 0));
            break;
        case BoostType::FireBallBoost:
            EXPECT_EQ(b->fireBall, applied);
            // Comparing two booleans checks both directions: the boost sprite must be there when
            // the boost was applied and must not be there when it was refused.
            EXPECT_EQ(sprite(loaded) == "ball_fireboost", applied);
            EXPECT_EQ(loaded->tag() == "Ball", applied);
            if (applied) {
                // A fire ball has its circle switched off, which an ordinary loaded ball does not
                // need; the trail is a child object added to the ball.
                EXPECT_FALSE(b->circle()->enabled());
                EXPECT_NE(loaded->findChild("FireTrail"), nullptr);
            }
            break;
        case BoostType::ColorBallBoost:
            EXPECT_EQ(sprite(loaded) == "ball_colorboost", applied);
            EXPECT_FALSE(b->fireBall);
            if (applied) {
                EXPECT_NE(loaded->findChild("RainbowTrail"), nullptr);
            }
            break;
        }
        // The gold spent is stored at once, with the boost it bought.
        EXPECT_EQ(store().getInt("Gems"), c.goldAfter);
    }
}

// A count above zero is shown as a number, anything else as a plus. The five moves go from 0 to -1
// in the store when bought, and the badge must still read "+" and not "-1". The gold counter shows
// 100 - 90 = 10.
TEST_F(Boosts, TheCountersShowTheStockOrAPlus) {
    store().setInt("Gems", 100);
    store().setInt("ColorBallBoost", 2);
    play(level({kRed}));
    step();
    auto shown = [&](const char* path) {
        return scene().find(std::string("Canvas/Hud/") + path)->getComponent<engine::ui::Text>()->text();
    };
    EXPECT_EQ(shown("ColorBallButton/ColorBallBoostBadge/ColorBallBoost"), "2");
    EXPECT_EQ(shown("FiveBallsButton/5BallsBoostBadge/5BallsBoost"), "+");
    manager().FiveBallsBoost();
    // The badge text is read only after a frame has run, so that the counters have had a chance to
    // pick up the new stock.
    step();
    EXPECT_EQ(store().getInt("FiveBallsBoost"), -1);
    EXPECT_EQ(shown("FiveBallsButton/5BallsBoostBadge/5BallsBoost"), "+");
    EXPECT_EQ(play::Counter::textFor("Gems"), "10");
}

TEST_F(Boosts, APressOutsidePlayDoesNothing) {
    // 1000 gold pays for all three boosts together (90 + 150 + 280 = 520), so a refusal here can
    // come only from the game status.
    store().setInt("Gems", 1000);
    play(level({kRed}));
    for (GameState s : {GameState::BlockedGame, GameState::WaitForTarget2, GameState::Win}) {
        SCOPED_TRACE(field::gameStateName(s));
        GamePlay::Instance->gameStatus = s; // no side effects: only the status counts here
        float moves = LevelData::LimitAmount();
        for (BoostType t : {BoostType::FiveBallsBoost, BoostType::ColorBallBoost, BoostType::FireBallBoost})
            press(t);
        EXPECT_EQ(MenuStar::Gems, 1000);
        EXPECT_EQ(LevelData::LimitAmount(), moves);
        EXPECT_FALSE(field::ball::of(loadedBall())->fireBall);
    }
}

TEST_F(Boosts, NoGoldGoesOnABallThatIsMissingOrAlreadyBoosted) {
    store().setInt("Gems", 1000);
    play(level({kRed}));
    manager().FireBallBoost();
    // 1000 - 280 = 720. The second press must leave this unchanged, because the loaded ball
    // already carries a boost.
    EXPECT_EQ(MenuStar::Gems, 720);
    manager().FireBallBoost(); // the same ball again
    EXPECT_EQ(MenuStar::Gems, 720);
    // No ball at rest in the launcher: the boost would have nothing to mark.
    ms().catapult()->busy.reset();
    // With the launcher's box empty, a colour ball bought here would have brought the gold down to
    // 570.
    manager().ColorBallBoost();
    EXPECT_EQ(MenuStar::Gems, 720);
}

TEST_F(Boosts, ABoostedBallKeepsItsBoostWhenItsColourLeavesTheField) {
    // The unboosted round is the control: it shows that the colour change really happens, so that
    // the boosted round proves the boost prevents it.
    for (bool boosted : {false, true}) {
        SCOPED_TRACE(boosted);
        store().setInt("ColorBallBoost", 1);
        play(level({"1 1 1 1"})); // blue only: the loaded ball is blue
        engine::GameObject* loaded = loadedBall();
        ASSERT_EQ(loaded->tag(), "blue");
        if (boosted) manager().ColorBallBoost();
        // Blue leaves the field.
        for (engine::GameObject* b : fieldBalls())
            b->getComponent<field::ColorBallScript>()->SetColor(field::BallColor::green);
        steps(3);
        if (boosted) {
            EXPECT_EQ(sprite(loaded), "ball_colorboost");
            // A boosted ball carries the tag "Ball" in place of a colour name, so it no longer
            // counts as blue when blue is gone.
            EXPECT_EQ(loaded->tag(), "Ball");
        } else {
            EXPECT_EQ(loaded->tag(), "green"); // a plain ball takes a colour still on the field
        }
    }
}

// The colour ball pops itself and every ball whose box reaches within 1.0 of the cell it lands in
// (the six neighbours and the six of the next ring, 1.16 away), whatever their colours, and
// nothing further (the ring 1.34 away stays).
TEST_F(Boosts, TheColourBallPopsTheBallsAroundItsCellWhateverTheirColours) {
    store().setInt("ColorBallBoost", 1);
    const std::string full = "1 2 3 1 2 3 1 2 3 1 2";
    play(level({full, full, full, full, full, full}));
    engine::GameObject* shot = loadedBall();
    ASSERT_NE(shot, nullptr);
    manager().ColorBallBoost();
    // Taken before the shot, so the list holds only the field's own balls and still names those
    // that burst. They are read again after the pops, which relies on burst balls still existing
    // as objects at that moment.
    std::vector<engine::GameObject*> before = fieldBalls();
    engine::Ref<engine::GameObject> shotRef(shot);
    shootAt({0, 2});
    // The shot has landed once it was launched and has neither a target to fly to nor a cell still
    // to find. A shot that no longer exists also ends the wait, and the assertion on shotRef below
    // then reports it.
    auto landed = [&] {
        field::ball* b = field::ball::of(shotRef.get());
        return !b || (b->launched && !b->setTarget && !b->findMesh);
    };
    ASSERT_TRUE(runUntil(landed, 3));
    ASSERT_TRUE(shotRef);
    // The cell it takes: the free cell nearest to where it stopped.
    engine::Vec2 stop = shotRef->transform().position().xy(), cell = stop;
    float nearest = 1e9f;
    for (engine::GameObject* m : scene().findAllWithTag("Mesh")) {
        field::Grid* g = m->getComponent<field::Grid>();
        // Cells held by other balls are passed over, but the cell that already holds the shot
        // itself is kept, since the shot may have been seated by now.
        if (!g || (g->Busy() && g->Busy() != shotRef.get())) continue;
        float d = engine::Vec2::distance(m->transform().position().xy(), stop);
        if (d < nearest) nearest = d, cell = m->transform().position().xy();
    }
    runFor(0.3);
    int popped = 0;
    for (engine::GameObject* b : before) {
        field::ball* fb = field::ball::of(b);
        bool gone = fb->Destroyed();
        float d = engine::Vec2::distance(b->transform().position().xy(), cell);
        // 1.25 lies between the second ring at 1.16 and the next one at 1.34, so rounding in the
        // positions cannot move a ball to the wrong side. The equality also fails for a ball that
        // burst too far away.
        EXPECT_EQ(gone, d < 1.25f) << "a ball " << d << " from the landing cell";
        popped += gone;
    }
    EXPECT_GE(popped, 3); // near the top edge, some of the cells around are outside the field
    // Six neighbours and six in the next ring make twelve at the most.
    EXPECT_LE(popped, 12);
}

TEST_F(Boosts, TheSwapExchangesTheBallsAndOnlyTheArrivingOneCanBeFired) {
    play(level({kRed}));
    // Both boxes must hold a ball and the loaded one must be ready before the swap, or the
    // pointers taken below could be null.
    ASSERT_TRUE(runUntil(
        [&] {
            return ms().catapult()->Busy() && ms().boxSecond->getComponent<field::Grid>()->Busy() &&
                   loadedBall();
        },
        2));
    field::Grid* cat = ms().catapult();
    field::Grid* second = ms().boxSecond->getComponent<field::Grid>();
    engine::GameObject* a = cat->Busy();
    engine::GameObject* b = second->Busy();
    engine::GameObject* change = scene().find("Canvas/Hud/Change");
    ASSERT_NE(change, nullptr);

    change->getComponent<engine::ui::Button>()->click();
    EXPECT_EQ(cat->Busy(), b); // the boxes change at once
    EXPECT_EQ(second->Busy(), a);
    // waitForAnim stays set while the balls travel, though the boxes have already changed owners.
    // The ball that leaves the launcher loses newBall at once, so it cannot be fired on its way
    // out.
    EXPECT_TRUE(field::Grid::waitForAnim);
    EXPECT_FALSE(field::ball::of(a)->newBall);
    runFor(0.15);
    // Pressed again while the balls are still on their way: back as before.
    change->getComponent<engine::ui::Button>()->click();
    EXPECT_EQ(cat->Busy(), a);
    EXPECT_EQ(second->Busy(), b);
    // Long enough for the second swap to finish. Only then does the ball in the launcher get
    // newBall back, and both balls must stand on their boxes, within 0.01.
    runFor(0.35);
    EXPECT_FALSE(field::Grid::waitForAnim);
    EXPECT_TRUE(field::ball::of(a)->newBall);
    EXPECT_FALSE(field::ball::of(b)->newBall);
    EXPECT_LT(engine::Vec3::distance(a->transform().position(), ms().boxCatapult->transform().position()),
              0.01f);
    EXPECT_LT(engine::Vec3::distance(b->transform().position(), ms().boxSecond->transform().position()),
              0.01f);
    runFor(0.5);
    EXPECT_EQ(cat->Busy(), a); // nothing moved on its own meanwhile
    EXPECT_EQ(second->Busy(), b);

    // The shot after a swap is the ball that arrived.
    change->getComponent<engine::ui::Button>()->click();
    runFor(0.4);
    shootAt({0, 2});
    EXPECT_TRUE(field::ball::of(b)->launched);
    EXPECT_FALSE(field::ball::of(a)->launched);
}

TEST_F(Boosts, TheSwapNeedsTheChangeButtonAndPlay) {
    play(level({kRed}));
    field::Grid* cat = ms().catapult();
    engine::GameObject* a = cat->Busy();
    // An object that is not the Change button must be refused even though play is running.
    engine::GameObject* other = scene().create("Swap");
    manager().Change(*other);
    EXPECT_EQ(cat->Busy(), a);
    GamePlay::Instance->gameStatus = GameState::WaitForTarget2;
    manager().Change(*scene().find("Canvas/Hud/Change"));
    EXPECT_EQ(cat->Busy(), a);
    // The level-2 guide takes the swap only at its first step.
    GamePlay::Instance->gameStatus = GameState::Playing;
    MenuStar::guideShowL2 = true;
    MenuStar::guideShowL2Step = 3;
    manager().Change(*scene().find("Canvas/Hud/Change"));
    EXPECT_EQ(cat->Busy(), a);
    MenuStar::guideShowL2Step = 1;
    manager().Change(*scene().find("Canvas/Hud/Change"));
    // Only the guide's first step lets the swap through, and a successful swap moves the guide on
    // to step 2.
    EXPECT_NE(cat->Busy(), a);
    EXPECT_EQ(MenuStar::guideShowL2Step, 2);
}

TEST_F(Boosts, TheLevelTwoGuideTakesOnlyTheBoostItPointsAt) {
    store().setInt("Gems", 500);
    play(level({kRed}));
    struct Case {
        int step;
        BoostType pressed;
        bool bought;
    };
    // Step 3 accepts only the colour ball among the boosts tried, and step 5 takes the fire ball.
    // The gold goes 500, 500, 500, 350, 70.
    const Case cases[] = {{3, BoostType::FireBallBoost, false},
                          {3, BoostType::FiveBallsBoost, false},
                          {3, BoostType::ColorBallBoost, true},
                          {5, BoostType::FireBallBoost, true}};
    int gold = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Set again for each case, because a wrong press ends the guide.
        MenuStar::guideShowL2 = true;
        MenuStar::guideShowL2Step = c.step;
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 2));
        press(c.pressed);
        if (c.bought) {
            gold -= play::AnimationManager::price(c.pressed);
            EXPECT_TRUE(MenuStar::guideShowL2);
            EXPECT_EQ(MenuStar::guideShowL2Step, c.step + 1);
        } else {
            EXPECT_FALSE(MenuStar::guideShowL2); // the guide ends, nothing else happens
        }
        EXPECT_EQ(MenuStar::Gems, gold);
        // The boosted ball is fired so that the next case finds a fresh one; a ball that already
        // has a boost would refuse the fire ball.
        if (c.bought) shootAndSettle({0, 2});
    }
    EXPECT_EQ(gold, 70);
}

TEST_F(Boosts, TheDevelopmentKeys) {
    struct Case {
        char key;
        GameState status;
        float moves;
    };
    // M leaves one move and play goes on, L uses up the moves and loses, and W wins with 30 moves
    // still on the counter.
    for (const Case& c : {Case{'M', GameState::Playing, 1}, Case{'L', GameState::GameOver, 0},
                          Case{'W', GameState::Win, 30}}) {
        SCOPED_TRACE(c.key);
        play(level({kRed, kRed}));
        ms().gameObject().addComponent<play::DevelopmentKeys>();
        // keyHeld is static and this lambda refers to the loop's c, so it is cleared right after
        // the frame, before c goes out of scope and before another test could see a held key.
        play::DevelopmentKeys::keyHeld = [&](char k) { return k == c.key; };
        step();
        play::DevelopmentKeys::keyHeld = nullptr;
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(LevelData::LimitAmount(), c.moves);
    }
    play(level({kRed, kRed}));
    ms().gameObject().addComponent<play::DevelopmentKeys>();
    play::DevelopmentKeys::keyHeld = [](char k) { return k == 'D'; };
    steps(3); // held: each ball bursts once
    play::DevelopmentKeys::keyHeld = nullptr;
    EXPECT_TRUE(fieldBalls().empty());
    // The win does not have to come in the same frame as the last burst, so the status is waited
    // for.
    EXPECT_TRUE(runUntil([&] { return status() == GameState::Win; }, 3));
}

} // namespace
