// The neighbour links found from the grid are the links the physics world's overlap query
// gives, on shipped levels of both kinds, at the start, after the opening scroll and after shots;
// and the index answers every small circle as the query does when balls sit off their cells'
// centres, turn, roll or join the world late.
#include "tests/scenes/game_fixture.h"

#include "field/ball_index.h"
#include "scenes/scenes.h"

namespace {

using namespace test;
using engine::GameObject;

class NeighbourLinks : public GameFixture {
  protected:
    // Links every field ball from the grid, then checks each list against the query's.
    void expectSameLinks(const std::string& when) {
        field::linkFieldBalls(scene());
        std::size_t linked = 0;
        for (GameObject* o : fieldBalls()) {
            field::ball* b = field::ball::of(o);
            std::vector<GameObject*> fromGrid;
            for (auto& r : b->nearBalls) fromGrid.push_back(r.get());
            b->connectNearBalls();
            std::vector<GameObject*> fromQuery;
            for (auto& r : b->nearBalls) fromQuery.push_back(r.get());
            EXPECT_EQ(fromGrid, fromQuery) << when << ": " << o->name() << " (" << o->tag() << ")";
            linked += fromQuery.size() > 1;
        }
        EXPECT_GT(linked, 0u) << when;
    }
};

TEST_F(NeighbourLinks, SameAsTheOverlapQueryOnShippedLevels) {
    // 1, 3 and 5 clear the top row, 4 and 7 free the centre ball.
    for (int level : {1, 3, 4, 5, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        scenes::playLevelFile({});
        scenes::chooseLevel(level);
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
        step();
        ASSERT_FALSE(fieldBalls().empty());
        expectSameLinks("built");
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 5));
        expectSameLinks("after the opening scroll");
        for (float x : {-1.5f, 1.0f}) {
            shootAndSettle({x, 3});
            expectSameLinks("after a shot");
        }
    }
}

// Around every cell centre and ball centre, at the occupancy scans' and the links' radii and
// between them: the index's answer (from the balls' boxes where it is plain, from the physics
// world where not) is the physics query's, colliders and order.
TEST_F(NeighbourLinks, IndexAnswersAsTheOverlapQuery) {
    struct Case {
        const char* what;
        std::function<void()> disturb;
    };
    const std::vector<Case> cases = {
        {"as built", [] {}},
        // A neighbour's link circle then ends right on this box's edge.
        {"a ball off its cell's centre",
         [&] {
             GameObject* b = ballAt(1, 4);
             b->transform().setPosition(b->transform().position() + engine::Vec3{0.08f, 0, 0});
         }},
        {"a ball turned", [&] { ballAt(2, 5)->transform().setRotation(45); }},
        {"a ball rolling on its circle", [&] { field::ball::of(ballAt(1, 6))->circle()->setEnabled(true); }},
        // Joins the world after every other ball, so it comes last among its neighbours.
        {"a ball made last, inside the field",
         [&] {
             GameObject* gone = ballAt(1, 2);
             engine::Vec3 at = gone->transform().position();
             gone->transform().setPosition({at.x, at.y + 40, 0});
             creator().createBall(at, field::BallColor::blue, false, 1, true);
         }},
        // Its box is made before the next ball's colliders, but joins the world after them.
        {"a box woken after a ball made after it",
         [&] {
             engine::Vec3 at[2];
             for (int k = 0; k < 2; ++k) {
                 GameObject* gone = ballAt(2, 7 + k);
                 at[k] = gone->transform().position();
                 gone->transform().setPosition({at[k].x, at[k].y + 40, 0});
             }
             GameObject* asleep = scene().create("asleep");
             asleep->setActive(false);
             GameObject* late = scene().create("late", asleep);
             late->setLayer(field::layers::Ball);
             late->addComponent<engine::BoxCollider>(engine::Vec2{0.5f, 0.5f})->setTrigger(true);
             creator().createBall(at[1], field::BallColor::red, false, 1, true);
             late->transform().setParent(&creator().Meshes->transform(), true);
             late->transform().setPosition(at[0]);
         }},
    };
    const uint32_t mask = field::layers::bit(field::layers::Ball);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(level({"1 2 3 1 2 3 1 2 3 1 2", "2 3 1 2 3 1 2 3 1 2", "3 1 2 3 1 2 3 1 2 3 1", "1 2 3 1 2"}));
        c.disturb();
        field::BallIndex index(&creator());
        std::vector<engine::Vec2> centres;
        for (auto& cell : creator().squares) centres.push_back(cell->transform().position().xy());
        for (GameObject* b : fieldBalls()) centres.push_back(b->transform().position().xy());
        std::size_t found = 0;
        for (engine::Vec2 centre : centres) {
            for (engine::Vec2 at :
                 {centre, centre + engine::Vec2{0.05f, -0.04f}, centre - engine::Vec2{0.02f, 0.07f}})
                for (float radius = 0.05f; radius <= field::ball::kLinkRadius + 1e-4f; radius += 0.05f) {
                    std::vector<engine::Collider*> expected =
                        engine::Physics::overlapCircle(at, radius, mask);
                    ASSERT_EQ(index.overlap(at, radius), expected)
                        << "at (" << at.x << ", " << at.y << ") r " << radius;
                    found += expected.size();
                }
        }
        EXPECT_GT(found, 100u);
    }
}

} // namespace
