#pragma once
// The field balls by grid cell, for the searches that ask which balls a small circle around a
// cell or a ball touches: the neighbour links (ball::nearBalls) and the occupancy scan.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Collider;
class Scene;
} // namespace engine

namespace field {

class creatorBall;

class BallIndex {
  public:
    // Indexes the colliders of the field layer as they stand now. A collider whose shape lies in
    // one cell is kept with that cell; the few in none (the centre ball, a ball on its way) are
    // kept apart. A grid that is not laid out as built indexes nothing.
    explicit BallIndex(const creatorBall* grid);

    // What Physics::overlapCircle(at, radius, field layer) gives, in the same order. A small
    // circle centred in a cell is tested against the balls of that cell and the eight around it
    // and against the balls in no cell; any other asks the physics world. Where every one of
    // those balls is plainly in or plainly out of the circle the answer comes from their boxes
    // alone; otherwise the physics world tests them. Valid while no field collider moves or
    // changes.
    [[nodiscard]] std::vector<engine::Collider*> overlap(engine::Vec2 at, float radius) const;
    // The same into out (its old contents dropped).
    void overlap(engine::Vec2 at, float radius, std::vector<engine::Collider*>& out) const;

  private:
    // One indexed collider: its shape's world box and what is sure of the shape inside it.
    struct Entry {
        engine::Collider* collider;
        engine::Vec2 centre; // of the box, and of the shape
        engine::Vec2 half;   // the box's half extents
        float inner;         // radius of a disc about the centre that the shape surely covers
        bool circle;         // the shape is a circle filling the box
        uint32_t rank;       // the place of its object in the physics world's order
        uint64_t id;         // Collider::id(): the order among one object's colliders
    };
    enum class Meets { No, Yes, Unsure };
    static Meets meets(const Entry& e, engine::Vec2 at, float radius);
    int cellAt(engine::Vec2 p) const;
    void eachCandidate(int cell, auto&& f) const;

    bool usable_ = false;
    int rows_ = 0;
    engine::Vec2 origin_{};                          // cell (0, 0)
    std::vector<float> rowStart_;                    // x of each row's first cell
    std::vector<engine::Vec2> cells_;                // world centre of every cell, row by row
    std::vector<bool> present_;                      // the cell object exists
    std::vector<Entry> entries_;                     // by cell, row by row; then the ones in no cell
    std::vector<uint32_t> cellStart_;                // the first entry of each cell; one more at the end
    mutable std::vector<const Entry*> hits_;         // the balls one search found
    mutable std::vector<engine::Collider*> scratch_; // the candidates of a search left to physics
};

// Links every live field ball of the scene to the balls touching its link circle, as
// ball::connectNearBalls does one by one, through one index (made for the purpose, or one the
// caller made for the field as it stands).
void linkFieldBalls(engine::Scene& scene);
void linkFieldBalls(engine::Scene& scene, const BallIndex& index);

} // namespace field
