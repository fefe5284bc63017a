#pragma once
// The field balls by grid cell, for the searches that ask which balls a small circle around a
// cell or a ball touches: the neighbour links (ball::nearBalls) and the occupancy scan.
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
    // and against the balls in no cell; any other asks the physics world. Valid while no field
    // collider moves or changes.
    [[nodiscard]] std::vector<engine::Collider*> overlap(engine::Vec2 at, float radius) const;

  private:
    int cellAt(engine::Vec2 p) const;
    bool usable_ = false;
    int rows_ = 0;
    engine::Vec2 origin_{};           // cell (0, 0)
    std::vector<float> rowStart_;     // x of each row's first cell
    std::vector<engine::Vec2> cells_; // world centre of every cell, row by row
    std::vector<bool> present_;       // the cell object exists
    std::vector<std::vector<engine::Collider*>> inCell_;
    std::vector<engine::Collider*> loose_;
    mutable std::vector<engine::Collider*> scratch_; // the candidates of one search
};

// Links every live field ball of the scene to the balls touching its link circle, as
// ball::connectNearBalls does one by one, through one index.
void linkFieldBalls(engine::Scene& scene);

} // namespace field
