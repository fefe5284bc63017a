#include "field/ball_index.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"

namespace field {

using engine::Collider;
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
// A shape this far inside or outside the circle meets it or not whatever the rounding of the
// box it was read from, and Box2D's exact test says the same.
constexpr float kSure = 0.01f;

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

    // The world lists colliders object by object, in the order the objects joined it: the order
    // its queries sort by.
    const std::vector<engine::Physics::ColliderBounds> all = engine::Physics::bounds(kMask);
    // Working lists kept from one index to the next (the field is indexed after every shot).
    static std::vector<Entry> found;
    static std::vector<int> cellOf;
    static std::vector<uint32_t> next;
    found.clear();
    cellOf.clear();
    cellStart_.assign(cells_.size() + 2, 0);
    uint32_t rank = 0;
    const GameObject* last = nullptr;
    std::size_t loose = 0;
    for (const auto& b : all) {
        Collider* col = b.collider;
        if (&col->gameObject() != last) {
            last = &col->gameObject();
            ++rank;
        }
        Entry e{col, (b.lower + b.upper) * 0.5f, (b.upper - b.lower) * 0.5f, 0, false, rank, col->id()};
        if (col->shape() == Collider::Shape::Circle) {
            e.circle = true;
            e.inner = e.half.x;
        } else {
            // A box, turned or not, covers the disc of its smaller half side about its centre.
            Vec2 scale = col->transform().lossyScale();
            Vec2 size = static_cast<const engine::BoxCollider*>(col)->size();
            e.inner = std::min(std::abs(size.x * scale.x), std::abs(size.y * scale.y)) * 0.5f;
        }
        int cell = cellAt(e.centre);
        if (cell >= 0 &&
            Vec2::distance(e.centre, cells_[static_cast<std::size_t>(cell)]) + e.half.length() > kShapeReach)
            cell = -1;
        if (cell < 0) ++loose;
        // Counted one place on, so that the running sum below leaves each cell's start.
        ++cellStart_[cell < 0 ? cells_.size() + 1 : static_cast<std::size_t>(cell) + 1];
        found.push_back(e);
        cellOf.push_back(cell);
    }
    usable_ = loose <= kMaxLoose;
    for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    entries_.resize(found.size());
    next.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (std::size_t i = 0; i < found.size(); ++i) {
        std::size_t slot = cellOf[i] < 0 ? cells_.size() : static_cast<std::size_t>(cellOf[i]);
        entries_[next[slot]++] = found[i];
    }
}

namespace {
// The nearest whole number (halves away from zero), for the small steps counted across a field.
int nearest(float steps) {
    if (!(std::abs(steps) < 1e6f)) return -1;
    return static_cast<int>(steps + (steps < 0 ? -0.5f : 0.5f));
}
} // namespace

int BallIndex::cellAt(Vec2 p) const {
    int row = nearest((origin_.y - p.y) / creatorBall::kCellHeight);
    if (row < 0 || row >= rows_) return -1;
    int col = nearest((p.x - rowStart_[static_cast<std::size_t>(row)]) / creatorBall::kCellWidth);
    if (col < 0 || col >= creatorBall::columns) return -1;
    int index = row * creatorBall::columns + col;
    return present_[static_cast<std::size_t>(index)] ? index : -1;
}

BallIndex::Meets BallIndex::meets(const Entry& e, Vec2 at, float radius) {
    float d = Vec2::distance(at, e.centre);
    if (e.circle) {
        if (d > radius + e.inner + kSure) return Meets::No;
    } else {
        float dx = std::max(std::abs(at.x - e.centre.x) - e.half.x, 0.f);
        float dy = std::max(std::abs(at.y - e.centre.y) - e.half.y, 0.f);
        if (std::sqrt(dx * dx + dy * dy) > radius + kSure) return Meets::No;
    }
    return d < radius + e.inner - kSure ? Meets::Yes : Meets::Unsure;
}

void BallIndex::eachCandidate(int cell, auto&& f) const {
    auto run = [&](std::size_t slot) {
        for (uint32_t i = cellStart_[slot]; i < cellStart_[slot + 1]; ++i) f(entries_[i]);
    };
    run(cells_.size()); // the ones in no cell
    int row = cell / creatorBall::columns, col = cell % creatorBall::columns;
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows_ - 1); ++r)
        for (int k = std::max(col - 1, 0); k <= std::min(col + 1, creatorBall::columns - 1); ++k)
            run(static_cast<std::size_t>(r * creatorBall::columns + k));
}

std::vector<Collider*> BallIndex::overlap(Vec2 at, float radius) const {
    std::vector<Collider*> out;
    overlap(at, radius, out);
    return out;
}

void BallIndex::overlap(Vec2 at, float radius, std::vector<Collider*>& out) const {
    int cell = usable_ && radius <= kMaxRadius ? cellAt(at) : -1;
    if (cell < 0 || Vec2::distance(at, cells_[static_cast<std::size_t>(cell)]) > kCentreSlack) {
        out = engine::Physics::overlapCircle(at, radius, kMask);
        return;
    }
    hits_.clear();
    bool plain = true;
    eachCandidate(cell, [&](const Entry& e) {
        Meets m = meets(e, at, radius);
        if (m == Meets::Yes) hits_.push_back(&e);
        plain = plain && m != Meets::Unsure;
    });
    if (!plain) {
        scratch_.clear();
        eachCandidate(cell, [&](const Entry& e) { scratch_.push_back(e.collider); });
        out = engine::Physics::overlapCircleAmong(at, radius, kMask, scratch_);
        return;
    }
    std::sort(hits_.begin(), hits_.end(), [](const Entry* a, const Entry* b) {
        return a->rank != b->rank ? a->rank < b->rank : a->id < b->id;
    });
    out.clear();
    for (const Entry* e : hits_) out.push_back(e->collider);
}

void linkFieldBalls(engine::Scene& scene, const BallIndex& index) {
    std::vector<Collider*> touching;
    for (auto& o : scene.objects()) {
        if (o->layer() != layers::Ball || o->pendingDestroy()) continue;
        if (ball* b = ball::of(o.get())) {
            index.overlap(o->transform().position().xy(), ball::kLinkRadius, touching);
            b->nearBalls.reserve(8); // a list keeps at most eight: one allocation, made once
            b->linkNearBalls(touching);
        }
    }
}

void linkFieldBalls(engine::Scene& scene) {
    linkFieldBalls(scene, BallIndex(creatorBall::Instance));
}

} // namespace field
