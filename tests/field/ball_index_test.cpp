// The neighbour links found from the grid are the links the physics world's overlap query
// gives, on shipped levels of both kinds, at the start, after the opening scroll and after shots.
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

} // namespace
