#include "field/neighbour_links.h"

#include <cmath>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"

namespace field {

using engine::GameObject;
using engine::Vec2;

namespace {

// A ball whose query centre lies within kCentreSlack of its cell, and a collider whose shape lies
// within kShapeReach of its cell centre, reach no ball outside the surrounding cells: any other
// cell is at least kFarCell away, and kFarCell - kShapeReach - kCentreSlack > ball::kLinkRadius.
constexpr float kCentreSlack = 0.1f;
constexpr float kShapeReach = 0.45f;
constexpr float kFarCell = 1.15f;
static_assert(kFarCell - kShapeReach - kCentreSlack > ball::kLinkRadius + 0.05f);
// Cells further than this from where the layout puts them make the grid unusable for links.
constexpr float kLayoutSlack = 0.01f;
// Beyond this many colliders in no cell, the physics world's own search is the cheaper one.
constexpr std::size_t kMaxLoose = 32;

struct Lattice {
    const creatorBall* creator = nullptr;
    int rows = 0;
    Vec2 origin{};               // cell (0, 0)
    std::vector<float> rowStart; // x of each row's first cell
    std::vector<Vec2> cells;     // world centre of every cell, row by row
    std::vector<bool> present;   // the cell object exists

    // The cell a point lies in by the layout, or -1.
    int cellAt(Vec2 p) const {
        int row = static_cast<int>(std::lround((origin.y - p.y) / creatorBall::kCellHeight));
        if (row < 0 || row >= rows) return -1;
        int col = static_cast<int>(
            std::lround((p.x - rowStart[static_cast<std::size_t>(row)]) / creatorBall::kCellWidth));
        if (col < 0 || col >= creatorBall::columns) return -1;
        int index = row * creatorBall::columns + col;
        return present[static_cast<std::size_t>(index)] ? index : -1;
    }
};

// The grid as laid out now, if every cell stands where the layout of rows and columns puts it
// (the field only ever moves as a whole; a turned or scaled grid is not such a lattice).
bool readLattice(Lattice& l) {
    const creatorBall* c = creatorBall::Instance;
    if (!c || c->squares.empty()) return false;
    const std::size_t n = c->squares.size();
    l.creator = c;
    l.rows = static_cast<int>((n + creatorBall::columns - 1) / creatorBall::columns);
    l.cells.assign(static_cast<std::size_t>(l.rows) * creatorBall::columns, Vec2{});
    l.present.assign(l.cells.size(), false);
    l.rowStart.assign(static_cast<std::size_t>(l.rows), 0.f);
    GameObject* first = c->squares[0].get();
    if (!first) return false;
    l.origin = first->transform().position().xy();
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* o = c->squares[i].get();
        if (!o) continue;
        int row = static_cast<int>(i) / creatorBall::columns,
            col = static_cast<int>(i) % creatorBall::columns;
        float shift = row % 2 == 1 ? c->offsetStep : 0.f;
        Vec2 expected{l.origin.x + shift + creatorBall::kCellWidth * static_cast<float>(col),
                      l.origin.y - creatorBall::kCellHeight * static_cast<float>(row)};
        Vec2 at = o->transform().position().xy();
        if (std::abs(at.x - expected.x) > kLayoutSlack || std::abs(at.y - expected.y) > kLayoutSlack)
            return false;
        l.cells[i] = at;
        l.present[i] = true;
        l.rowStart[static_cast<std::size_t>(row)] = l.origin.x + shift;
    }
    return true;
}

void linkByQuery(engine::Scene& scene) {
    for (auto& o : scene.objects())
        if (o->layer() == layers::Ball && !o->pendingDestroy())
            if (ball* b = ball::of(o.get())) b->connectNearBalls();
}

void setLinks(ball& b, const std::vector<engine::Collider*>& found) {
    b.nearBalls.clear();
    for (engine::Collider* c : found)
        if (b.nearBalls.size() <= 7) b.nearBalls.emplace_back(&c->gameObject());
    b.countNEarBalls = static_cast<int32_t>(b.nearBalls.size());
}

} // namespace

void linkFieldBalls(engine::Scene& scene) {
    Lattice grid;
    if (!readLattice(grid)) {
        linkByQuery(scene);
        return;
    }
    const uint32_t mask = layers::bit(layers::Ball);
    // Every collider of the field layer, by the cell that holds its whole shape.
    std::vector<std::vector<engine::Collider*>> inCell(grid.cells.size());
    std::vector<engine::Collider*> loose;
    for (const auto& c : engine::Physics::bounds(mask)) {
        Vec2 centre = (c.lower + c.upper) * 0.5f;
        float reach = (c.upper - c.lower).length() * 0.5f;
        int cell = grid.cellAt(centre);
        if (cell >= 0 &&
            Vec2::distance(centre, grid.cells[static_cast<std::size_t>(cell)]) + reach <= kShapeReach)
            inCell[static_cast<std::size_t>(cell)].push_back(c.collider);
        else
            loose.push_back(c.collider);
    }
    if (loose.size() > kMaxLoose) {
        linkByQuery(scene);
        return;
    }
    std::vector<engine::Collider*> candidates;
    for (auto& o : scene.objects()) {
        if (o->layer() != layers::Ball || o->pendingDestroy()) continue;
        ball* b = ball::of(o.get());
        if (!b) continue;
        Vec2 at = o->transform().position().xy();
        int cell = grid.cellAt(at);
        if (cell < 0 || Vec2::distance(at, grid.cells[static_cast<std::size_t>(cell)]) > kCentreSlack) {
            b->connectNearBalls();
            continue;
        }
        candidates = loose;
        int row = cell / creatorBall::columns, col = cell % creatorBall::columns;
        for (int r = row - 1; r <= row + 1; ++r) {
            if (r < 0 || r >= grid.rows) continue;
            for (int k = col - 1; k <= col + 1; ++k) {
                if (k < 0 || k >= creatorBall::columns) continue;
                const auto& here = inCell[static_cast<std::size_t>(r * creatorBall::columns + k)];
                candidates.insert(candidates.end(), here.begin(), here.end());
            }
        }
        setLinks(*b, engine::Physics::overlapCircleAmong(at, ball::kLinkRadius, mask, candidates));
    }
}

} // namespace field
