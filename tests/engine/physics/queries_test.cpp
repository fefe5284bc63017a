// Circle overlaps and segment casts: shapes, layers, order, and what is out of the world.
#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;

namespace {

using QueriesTest = test::PhysicsFixture;

// Builds small scenes of circle and box colliders and asks the physics queries what they overlap
// or cross, comparing the answers with hand-worked geometry or with a second query that must
// agree. Objects are placed through the fixture's builders or directly in the scene. Most
// questions follow a change with no step in between, so a query has to take in moves, switches and
// destruction by itself. Layers are plain indices, and a query takes a bit mask made by shifting 1
// by the index. Returned order counts too: creation order for overlaps, nearest first for casts.
constexpr int kBallLayer = 9, kMeshLayer = 10, kLauncherLayer = 17;

// Centre of a hex grid cell. Odd rows shift right by about half a column and rows run downwards,
// so cell(3, 5) is (3.35 + 0.33, -1.74) = (3.68, -1.74). The shift being 0.33 and not 0.335 leaves
// diagonal neighbours about 0.667 or 0.672 away, against 0.67 along a row.
Vec2 cell(int row, int col) {
    return {0.67f * col + (row % 2 ? 0.33f : 0.f), -0.58f * row};
}

// The probe of radius 0.5 reaches ball centres up to 0.5 + 0.3 = 0.8 away. The six neighbours lie
// about 0.67 off and the next ring starts near 1.16, so there is a wide margin on both sides and
// rounding cannot change the answer.
TEST_F(QueriesTest, OverlapOnTheHexGridFindsTheBallAndItsSixNeighboursOnly) {
    // Seven rows of eleven balls on the ball layer, a cell box under each on the cell layer,
    // and a launcher ball in the middle of it all on its own layer.
    GameObject* meshes = scene().create("-Meshes");
    std::vector<std::vector<GameObject*>> balls(7);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 11; ++c) {
            GameObject* cellObj = scene().create("Mesh", meshes);
            cellObj->setLayer(kMeshLayer);
            cellObj->transform().setLocalPosition({cell(r, c), 0});
            cellObj->transform().setLocalScale({0.67f, 0.58f});
            // No size is given, so the box takes its default and the object's scale alone shapes
            // it into a cell.
            cellObj->addComponent<BoxCollider>();
            balls[r].push_back(ball("ball", cell(r, c), 0.3f, kBallLayer));
        }
    // Shares its place with the ball at (3, 5), the centre of one case and a neighbour in the
    // other. If the mask were ignored it would turn up as an eighth result.
    ball("launcher", cell(3, 5), 0.3f, kLauncherLayer);

    struct Case {
        int row, col;
        std::vector<std::pair<int, int>> neighbours; // in the order the balls were made
    };
    // The columns of the diagonal neighbours depend on the row's parity: even row 2 touches
    // columns 4 and 5 of the rows beside it, while odd row 3 touches 5 and 6. One case of each
    // covers both.
    const Case cases[] = {
        {2, 5, {{1, 4}, {1, 5}, {2, 4}, {2, 5}, {2, 6}, {3, 4}, {3, 5}}},
        {3, 5, {{2, 5}, {2, 6}, {3, 4}, {3, 5}, {3, 6}, {4, 5}, {4, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.col);
        std::vector<GameObject*> want;
        for (auto [r, col] : c.neighbours) want.push_back(balls[r][col]);
        auto found = Physics::overlapCircle(cell(c.row, c.col), 0.5f, 1u << kBallLayer);
        // Compared as ordered lists, so a change in the order of results fails here even when the
        // set of balls is right.
        EXPECT_EQ(objectsOf(found), want);
        // Equal inputs, equal answers.
        EXPECT_EQ(Physics::overlapCircle(cell(c.row, c.col), 0.5f, 1u << kBallLayer), found);
    }
    // The cell boxes follow their scale: 0.67 wide, so the neighbour cells are just touched by
    // a probe reaching past the half-width.
    auto cells = Physics::overlapCircle(cell(2, 5), 0.1f, 1u << kMeshLayer);
    // A probe of 0.1 at the centre stays inside the half-width of 0.335 and the half-height of
    // 0.29. Moved right by 0.3 it reaches 0.4, past the shared edge at 0.335, and picks up the
    // next cell as well.
    EXPECT_EQ(cells.size(), 1u);
    EXPECT_EQ(Physics::overlapCircle(cell(2, 5) + Vec2{0.3f, 0}, 0.1f, 1u << kMeshLayer).size(), 2u);
}

// Results are per collider, not per object: one object with two shapes is reported twice, in the
// order the shapes were added. Switching one shape off must leave its sibling in the answers.
TEST_F(QueriesTest, OverlapReturnsEveryOwnColliderOfAnObject) {
    GameObject* b = ball("ball", {0, 0});
    auto* square = b->addComponent<BoxCollider>(Vec2{0.5f, 0.5f});
    auto* circle = b->getComponent<CircleCollider>();
    auto found = Physics::overlapCircle({0, 0}, 0.5f);
    EXPECT_EQ(found, (std::vector<Collider*>{circle, square}));
    square->setEnabled(false);
    EXPECT_EQ(Physics::overlapCircle({0, 0}, 0.5f), (std::vector<Collider*>{circle}));
}

// Each miss lies where a test against axis-aligned bounds would report a hit. The two shapes stand
// 10 apart, so no probe can reach both and the expected count is 0 or 1.
TEST_F(QueriesTest, OverlapTestsTheShapesNotTheirBounds) {
    ball("round", {0, 0}, 1);
    GameObject* strip = box("strip", {10, 0}, {2, 0.2f});
    strip->transform().setRotation(45);
    // A point at distance d from the strip's centre along its turned long axis. The strip's
    // half-length is 1, so d - 1 is the gap past its end: 0.03 is within the probe's 0.05, 0.1 is
    // not.
    auto along = [](float d) { return Vec2{10, 0} + Vec2{std::cos(kPi / 4), std::sin(kPi / 4)} * d; };
    struct Case {
        Vec2 at;
        float radius;
        bool hit;
    };
    // For the first, (0.85, 0.85) is 1.20 from the centre and the probe takes off 0.15, leaving
    // 1.05, still outside radius 1. For the third, the strip's bounds reach about 0.78 each way,
    // yet the point is 0.99 from its long axis.
    const Case cases[] = {
        {{0.85f, 0.85f}, 0.15f, false}, // inside the circle's bounding box, outside the circle
        {{0.7f, 0.7f}, 0.05f, true},
        {{10.7f, -0.7f}, 0.1f, false}, // inside the turned strip's bounds, off the strip
        {{10.6f, 0.6f}, 0.05f, true},
        {along(1.03f), 0.05f, true}, // just past its end
        {along(1.1f), 0.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.at.x << ", " << c.at.y << ") r " << c.radius);
        EXPECT_EQ(Physics::overlapCircle(c.at, c.radius).size(), c.hit ? 1u : 0u);
    }
}

// Expected entry points are the centre less the half-extent: 2 - 0.3 = 1.7, 4 - 0.25 = 3.75 and 6
// - 0.5 = 5.5. The ball at (4, 2) ends at y = 1.7 and must not appear.
TEST_F(QueriesTest, SegmentCastReturnsEveryColliderCrossedNearestFirst) {
    // Made out of order, so nothing depends on creation.
    GameObject* far = ball("far", {6, 0}, 0.5f);
    GameObject* near = ball("near", {2, 0}, 0.3f);
    GameObject* mid = box("mid", {4, 0}, {0.5f, 0.5f}, kBallLayer);
    ball("aside", {4, 2}, 0.3f);

    auto hits = Physics::segmentCastAll({0, 0}, {10, 0});
    // Asserted, not just expected, because the loop below indexes three hits.
    ASSERT_EQ(hits.size(), 3u);
    const struct {
        GameObject* obj;
        float x;
    } want[] = {{near, 1.7f}, {mid, 3.75f}, {far, 5.5f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].obj->name());
        EXPECT_EQ(hits[i].object, want[i].obj);
        EXPECT_EQ(hits[i].collider, want[i].obj->getComponent<Collider>());
        EXPECT_NEAR(hits[i].point.x, want[i].x, 0.011f); // boxes carry Box2D's thin skin
        EXPECT_NEAR(hits[i].point.y, 0, 1e-4f);
        EXPECT_NEAR(hits[i].normal.x, -1, 1e-4f);
        // Fraction is the distance over the segment's length of 10, so its tolerance is a tenth of
        // the one for distance.
        EXPECT_NEAR(hits[i].fraction, want[i].x / 10, 0.0011f);
        EXPECT_NEAR(hits[i].distance, want[i].x, 0.011f);
    }

    // The layer mask, a shorter segment, and a ray in place of a segment.
    auto masked = Physics::segmentCastAll({0, 0}, {10, 0}, ~(1u << kBallLayer));
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[1].object, far);
    auto shortOne = Physics::segmentCastAll({0, 0}, {3, 0});
    ASSERT_EQ(shortOne.size(), 1u);
    EXPECT_EQ(shortOne[0].object, near);
    // The direction has length 2 but the reach is given apart. A distance of 5.5 to the last ball
    // shows that the direction's length does not scale the result.
    auto ray = Physics::rayCastAll({0, 0}, {2, 0}, 10);
    ASSERT_EQ(ray.size(), 3u);
    EXPECT_NEAR(ray[2].distance, 5.5f, 1e-3f);

    // A segment that starts inside a collider crosses it first, at its start.
    auto inside = Physics::segmentCastAll({2, 0}, {10, 0});
    ASSERT_EQ(inside.size(), 3u);
    EXPECT_EQ(inside[0].object, near);
    EXPECT_EQ(inside[0].fraction, 0);
    EXPECT_EQ(inside[0].point, (Vec2{2, 0}));
    // At a start inside there is no surface to take a normal from, so the hit reports the reverse
    // of the cast's direction.
    EXPECT_NEAR(inside[0].normal.x, -1, 1e-6f);
}

// Each case takes the collider out by another route and asks again before any step, so removal may
// not wait for the end of the frame. The cases share the origin, so each must leave it empty for
// the next.
TEST_F(QueriesTest, CollidersLeaveQueriesInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<void(GameObject* obj, GameObject* parent)> takeOut;
        // A null entry makes an empty function, which tests false below and skips the restoring
        // half.
        std::function<void(GameObject* obj, GameObject* parent)> putBack; // empty: gone for good
    };
    const Case cases[] = {
        {"collider switched off",
         [](GameObject* o, GameObject*) { o->getComponent<Collider>()->setEnabled(false); },
         [](GameObject* o, GameObject*) { o->getComponent<Collider>()->setEnabled(true); }},
        {"object hidden", [](GameObject* o, GameObject*) { o->setActive(false); },
         [](GameObject* o, GameObject*) { o->setActive(true); }},
        {"parent hidden", [](GameObject*, GameObject* p) { p->setActive(false); },
         [](GameObject*, GameObject* p) { p->setActive(true); }},
        {"object destroyed", [](GameObject* o, GameObject*) { destroy(o); }, nullptr},
        {"parent destroyed", [](GameObject*, GameObject* p) { destroy(p); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = scene().create("-Ball");
        GameObject* b = ball("ball", {0, 0}, 0.3f, 0, parent);
        // Stepping first means the collider has lived through a frame before it is taken out,
        // rather than being removed while still new.
        step();
        ASSERT_EQ(Physics::overlapCircle({0, 0}, 0.1f).size(), 1u);
        c.takeOut(b, parent);
        EXPECT_TRUE(Physics::overlapCircle({0, 0}, 0.1f).empty());
        EXPECT_TRUE(Physics::segmentCastAll({-1, 0}, {1, 0}).empty());
        if (c.putBack) {
            c.putBack(b, parent);
            EXPECT_EQ(Physics::overlapCircle({0, 0}, 0.1f).size(), 1u);
            // Restored cases clear up here, and the ball goes with its parent. In the other cases
            // the ball is already destroyed.
            destroy(parent);
        }
        step();
        EXPECT_TRUE(Physics::overlapCircle({0, 0}, 0.1f).empty());
    }
}

// The child's own transform is never written after setup; only the parent's is. The child sits at
// local (1, 0), so a quarter turn takes it to (0, 1), and doubling the scale takes it to (2, 0)
// with radius 0.6.
TEST_F(QueriesTest, MovingAParentMovesItsChildrensCollidersForTheNextQuery) {
    struct Case {
        const char* name;
        std::function<void(Transform&)> move;
        Vec2 center;  // where the child's ball is now
        float radius; // and how large
    };
    const Case cases[] = {
        {"field scrolled",
         [](Transform& t) {
             t.setPosition({0, -1.5f, 0});
         },
         {1, -1.5f},
         0.3f},
        {"field turned", [](Transform& t) { t.setRotation(90); }, {0, 1}, 0.3f},
        {"field scaled",
         [](Transform& t) {
             t.setLocalScale({2, 2});
         },
         {2, 0},
         0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* meshes = scene().create("-Meshes");
        GameObject* b = scene().create("ball", meshes);
        b->transform().setLocalPosition({1, 0, 0});
        b->addComponent<CircleCollider>(0.3f);
        // Asking before the move matters: the collider has then been seen at its old place, and
        // the queries after it must notice the change.
        ASSERT_EQ(Physics::overlapCircle({1, 0}, 0.01f).size(), 1u);

        c.move(meshes->transform());
        EXPECT_TRUE(Physics::overlapCircle({1, 0}, 0.01f).empty());
        EXPECT_EQ(Physics::overlapCircle(c.center, 0.01f).size(), 1u);
        // Just inside and just outside its edge.
        EXPECT_EQ(Physics::overlapCircle(c.center + Vec2{c.radius - 0.02f, 0}, 0.01f).size(), 1u);
        // The probe of 0.01 leaves a gap of 0.01 here, and overlaps by the same depth and more in
        // the check above, so an error in the scaled radius of a few hundredths shows.
        EXPECT_TRUE(Physics::overlapCircle(c.center + Vec2{c.radius + 0.02f, 0}, 0.01f).empty());
        auto hits = Physics::segmentCastAll(c.center - Vec2{5, 0}, c.center);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].point.x, c.center.x - c.radius, 1e-3f);
        destroy(meshes);
        step();
    }
}

// Follows one ball through changes it does not make itself: a move two levels up, a new parent,
// and a move buried among thousands of unrelated ones.
TEST_F(QueriesTest, CollidersFollowGrandparentsNewParentsAndFloodsOfMoves) {
    GameObject* top = scene().create("top");
    GameObject* mid = scene().create("mid", top);
    GameObject* b = ball("ball", {1, 0}, 0.3f, 0, mid);
    GameObject* other = scene().create("other");
    other->transform().setPosition({0, 5, 0});
    ASSERT_EQ(Physics::overlapCircle({1, 0}, 0.01f).size(), 1u);

    top->transform().setPosition({0, -2, 0}); // two levels up
    EXPECT_EQ(Physics::overlapCircle({1, -2}, 0.01f).size(), 1u);
    b->transform().setParent(&other->transform(), false); // keeps its local (1, 0)
    EXPECT_EQ(Physics::overlapCircle({1, 5}, 0.01f).size(), 1u);
    EXPECT_TRUE(Physics::overlapCircle({1, -2}, 0.01f).empty());

    // More separate moves than the change list keeps between two looks.
    std::vector<GameObject*> many;
    for (int i = 0; i < 20000; ++i) many.push_back(scene().create("m"));
    for (GameObject* m : many) m->transform().setPosition({0, 1, 0});
    // Made after the flood, so this move is the one at risk if the record of changes has already
    // filled up. The ball must still go from (1, 5) to (1, 7).
    other->transform().setPosition({0, 7, 0});
    EXPECT_EQ(Physics::overlapCircle({1, 7}, 0.01f).size(), 1u);
    EXPECT_TRUE(Physics::overlapCircle({1, 5}, 0.01f).empty());
}

// Checks segmentCastFirst against a plain reference: walk the full sorted list and take the first
// hit the filter accepts. It leans on segmentCastAll being nearest first, which has its own test.
TEST_F(QueriesTest, FirstHitIsTheFirstOfEveryHitThatTheFilterTakes) {
    // A hex field of balls on two layers, boxes, and starts inside shapes.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 8; ++col)
            ball("b", {col * 0.67f + (row % 2) * 0.335f - 2.5f, row * 0.58f}, 0.3f,
                 (row + col) % 3 == 0 ? 1 : 0);
    box("wall", {-3.5f, 1.5f}, {0.4f, 6});
    box("top", {0, 3.6f}, {8, 0.3f}, 1);
    std::vector<std::pair<Vec2, Vec2>> segments;
    // Forty casts fan out from 10 to 166 degrees, each 8 long. Every seventh starts at y = 0,
    // within the lowest row of balls, instead of below the field.
    for (int i = 0; i < 40; ++i) {
        float a = (10 + i * 4.f) * kDeg2Rad;
        Vec2 from{-0.2f + 0.05f * static_cast<float>(i % 5), -1.5f + (i % 7 == 0 ? 1.5f : 0)};
        segments.push_back({from, from + Vec2{std::cos(a), std::sin(a)} * 8});
    }
    segments.push_back({{0.35f, 0}, {0.35f, 0}}); // a point inside a ball
    auto onLayer1 = [](const RayHit& h) { return h.object->layer() == 1; };
    // Refuses near hits, so the search may not stop at the closest collider; it has to go on to
    // the nearest one beyond 1.5.
    auto farOnly = [](const RayHit& h) { return h.distance > 1.5f; };
    for (auto [a, b] : segments)
        for (uint32_t mask : {0xffffffffu, 1u})
            for (const std::function<bool(const RayHit&)>& accept :
                 {std::function<bool(const RayHit&)>{}, std::function<bool(const RayHit&)>(onLayer1),
                  std::function<bool(const RayHit&)>(farOnly)}) {
                std::optional<RayHit> want;
                for (const RayHit& h : Physics::segmentCastAll(a, b, mask))
                    if (!accept || accept(h)) {
                        want = h;
                        break;
                    }
                std::optional<RayHit> got = Physics::segmentCastFirst(a, b, mask, accept);
                ASSERT_EQ(got.has_value(), want.has_value());
                if (!got) continue;
                EXPECT_EQ(got->collider, want->collider);
                // Exact equality on floats: both calls must arrive at identical numbers, not
                // merely close ones.
                EXPECT_EQ(got->fraction, want->fraction);
                EXPECT_EQ(got->distance, want->distance);
                EXPECT_EQ(got->point, want->point);
            }
}

// The ball sits at the origin, so an empty answer comes from refusal and not from there being
// nothing to find. A negative radius, a NaN in either kind of query, a direction of zero length
// and a negative reach are each refused.
TEST_F(QueriesTest, BadQueriesAreRefusedWithAWarning) {
    ball("ball", {0, 0});
    const float nan = std::nanf("");
    EXPECT_TRUE(Physics::overlapCircle({0, 0}, -1).empty());
    EXPECT_TRUE(Physics::overlapCircle({nan, 0}, 1).empty());
    EXPECT_TRUE(Physics::segmentCastAll({0, nan}, {1, 0}).empty());
    EXPECT_TRUE(Physics::rayCastAll({0, 0}, {0, 0}, 5).empty());
    EXPECT_TRUE(Physics::rayCastAll({0, 0}, {1, 0}, -5).empty());
    int warnings = 0;
    for (const std::string& line : Log::recent()) warnings += line.find("physics:") != std::string::npos;
    // One warning per refused call. Any further log line with the same prefix would break the
    // count, so the valid queries come after it.
    EXPECT_EQ(warnings, 5);
    // Degenerate but sound: a point cast finds what holds the point; an endless ray is capped.
    EXPECT_EQ(Physics::segmentCastAll({0.1f, 0}, {0.1f, 0}).size(), 1u);
    EXPECT_EQ(Physics::rayCastAll({-5, 0}, {1, 0}, std::numeric_limits<float>::infinity()).size(), 1u);
}

} // namespace

namespace {

// A cast on a layer with a few colliders tests them one by one; on a crowded layer it walks
// the world's tree. Both must give the same hits, nearest first, and the same first hit.
TEST_F(QueriesTest, CastsOnAFewCollidersAnswerAsOnACrowdedLayer) {
    // Two layers get the same ten shapes in the same places. The second also gets forty balls near
    // (100, 100), which no ray comes near, so they change how crowded the layer is but not the
    // right answer.
    constexpr int kFew = 4, kCrowded = 5;
    for (int k = 0; k < 2; ++k) {
        const int layer = k ? kCrowded : kFew;
        for (int i = 0; i < 10; ++i) {
            Vec2 at{-3.f + 0.7f * static_cast<float>(i), 0.4f * static_cast<float>(i % 3)};
            if (i % 2)
                ball("shape", at, 0.3f, layer);
            else
                box("shape", at, {0.5f, 0.3f}, layer);
        }
        if (k)
            for (int i = 0; i < 40; ++i) ball("far", {100.f + static_cast<float>(i), 100}, 0.3f, layer);
    }
    // The twins are different objects, so hits are matched by x position, which is unique within
    // the ten shapes, together with distance.
    auto positions = [](const std::vector<RayHit>& hits) {
        std::vector<std::pair<float, float>> out;
        for (const RayHit& h : hits) out.push_back({h.object->transform().position().x, h.distance});
        return out;
    };
    // The last ray is only 0.1 long and starts inside the box centred at (-0.2, 0.4), covering a
    // start within a shape.
    const std::pair<Vec2, Vec2> rays[] = {
        {{-5, 0.2f}, {5, 0.2f}}, {{4, 1}, {-4, -0.5f}}, {{-2.3f, -2}, {-2.3f, 3}}, {{0, 0.4f}, {0.1f, 0.4f}}};
    for (auto [a, b] : rays) {
        SCOPED_TRACE(testing::Message()
                     << "from (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")");
        auto few = Physics::segmentCastAll(a, b, 1u << kFew);
        auto crowded = Physics::segmentCastAll(a, b, 1u << kCrowded);
        // Two empty lists would compare equal, so the level ray at y = 0.2, which runs through
        // several shapes, must hit something.
        EXPECT_FALSE(few.empty() && a.y == 0.2f);
        EXPECT_EQ(positions(few), positions(crowded));
        auto f1 = Physics::segmentCastFirst(a, b, 1u << kFew);
        auto f2 = Physics::segmentCastFirst(a, b, 1u << kCrowded);
        ASSERT_EQ(f1.has_value(), f2.has_value());
        if (f1) {
            EXPECT_EQ(f1->object->transform().position().x, f2->object->transform().position().x);
            EXPECT_EQ(f1->distance, f2->distance);
            EXPECT_EQ(f1->normal.x, f2->normal.x);
        }
    }
}

} // namespace
