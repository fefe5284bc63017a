#include "field/ball_index.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"

namespace field {

using engine::GameObject;
using engine::Vec2;

namespace {

// A circle of at most kMaxRadius centred within kCentreSlack of a cell, and a collider whose shape
// lies within kShapeReach of its cell's centre, meet only when the collider's cell is the
// circle's or one around it: any other cell is at least kFarCell away, and
// kFarCell - kShapeReach - kCentreSlack > kMaxRadius.
constexpr float kCentreSlack = 0.1f;
constexpr float kShapeReach = 0.45f;
constexpr float kFarCell = 1.15f;
constexpr float kMaxRadius = ball::kLinkRadius;
static_assert(kFarCell - kShapeReach - kCentreSlack > kMaxRadius + 0.05f);
// Cells further than this from where the layout puts them make the grid unusable for the index.
constexpr float kLayoutSlack = 0.01f;
// Beyond this many colliders in no cell, the physics world's own search is the cheaper one.
constexpr std::size_t kMaxLoose = 32;

const uint32_t kMask = layers::bit(layers::Ball);

} // namespace

BallIndex::BallIndex(const creatorBall* c) {
    if (!c || c->squares.empty() || !c->squares[0]) return;
    constexpr int columns = creatorBall::columns;
    const std::size_t n = c->squares.size();
    rows_ = static_cast<int>((n + columns - 1) / columns);
    cells_.assign(static_cast<std::size_t>(rows_) * columns, Vec2{});
    present_.assign(cells_.size(), false);
    rowStart_.assign(static_cast<std::size_t>(rows_), 0.f);
    origin_ = c->squares[0]->transform().position().xy();
    // The field only ever moves as a whole; a turned or scaled grid is no such lattice.
    for (std::size_t i = 0; i < n; ++i) {
        int row = static_cast<int>(i) / columns, col = static_cast<int>(i) % columns;
        float shift = row % 2 == 1 ? c->offsetStep : 0.f;
        rowStart_[static_cast<std::size_t>(row)] = origin_.x + shift;
        GameObject* o = c->squares[i].get();
        if (!o) continue;
        Vec2 expected{origin_.x + shift + creatorBall::kCellWidth * static_cast<float>(col),
                      origin_.y - creatorBall::kCellHeight * static_cast<float>(row)};
        Vec2 at = o->transform().position().xy();
        if (std::abs(at.x - expected.x) > kLayoutSlack || std::abs(at.y - expected.y) > kLayoutSlack) return;
        cells_[i] = at;
        present_[i] = true;
    }
    inCell_.resize(cells_.size());
    for (const auto& b : engine::Physics::bounds(kMask)) {
        Vec2 centre = (b.lower + b.upper) * 0.5f;
        float reach = (b.upper - b.lower).length() * 0.5f;
        int cell = cellAt(centre);
        if (cell >= 0 &&
            Vec2::distance(centre, cells_[static_cast<std::size_t>(cell)]) + reach <= kShapeReach)
            inCell_[static_cast<std::size_t>(cell)].push_back(b.collider);
        else
            loose_.push_back(b.collider);
    }
    usable_ = loose_.size() <= kMaxLoose;
}

int BallIndex::cellAt(Vec2 p) const {
    int row = static_cast<int>(std::lround((origin_.y - p.y) / creatorBall::kCellHeight));
    if (row < 0 || row >= rows_) return -1;
    int col = static_cast<int>(
        std::lround((p.x - rowStart_[static_cast<std::size_t>(row)]) / creatorBall::kCellWidth));
    if (col < 0 || col >= creatorBall::columns) return -1;
    int index = row * creatorBall::columns + col;
    return present_[static_cast<std::size_t>(index)] ? index : -1;
}

std::vector<engine::Collider*> BallIndex::overlap(Vec2 at, float radius) const {
    int cell = usable_ && radius <= kMaxRadius ? cellAt(at) : -1;
    if (cell < 0 || Vec2::distance(at, cells_[static_cast<std::size_t>(cell)]) > kCentreSlack)
        return engine::Physics::overlapCircle(at, radius, kMask);
    std::vector<engine::Collider*>& candidates = scratch_;
    candidates.assign(loose_.begin(), loose_.end());
    int row = cell / creatorBall::columns, col = cell % creatorBall::columns;
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows_ - 1); ++r) {
        for (int k = std::max(col - 1, 0); k <= std::min(col + 1, creatorBall::columns - 1); ++k) {
            const auto& here = inCell_[static_cast<std::size_t>(r * creatorBall::columns + k)];
            candidates.insert(candidates.end(), here.begin(), here.end());
        }
    }
    return engine::Physics::overlapCircleAmong(at, radius, kMask, candidates);
}

void linkFieldBalls(engine::Scene& scene) {
    BallIndex index(creatorBall::Instance);
    for (auto& o : scene.objects()) {
        if (o->layer() != layers::Ball || o->pendingDestroy()) continue;
        if (ball* b = ball::of(o.get()))
            b->linkNearBalls(index.overlap(o->transform().position().xy(), ball::kLinkRadius));
    }
}

} // namespace field
