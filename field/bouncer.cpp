/*
 * Moves a ball by short tweens to a point, to the launcher or one row down. Each move first notes
 * its start, end and time through record. dropDown picks a cell and hands its position to
 * bounceTo, while bounceToCatapult ends in newBall, which marks the ball as loaded.
 */
#include "field/bouncer.h"

#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "field/ball.h"
#include "field/grid.h"
#include "field/level_control.h"

namespace field {

void bouncer::record(engine::Vec3 p) {
    tempPosition = transform().position();
    targetPrepare = {p.x, p.y, 0};
    startBounce = true;
    startTime = engine::Time::time;
}

void bouncer::bounceToCatapult(engine::Vec3 p) {
    record(p);
    // The callback holds a reference it can test, as the ball may be gone before the 0.3 s are
    // over.
    engine::Ref<bouncer> self(this);
    engine::Tween::move(&gameObject(), targetPrepare, 0.3f).ease(engine::Ease::Linear).onComplete([self] {
        if (bouncer* b = self.get()) b->newBall();
    });
    Grid::waitForAnim = false;
}

void bouncer::newBall() {
    if (ball* b = ball::of(&gameObject())) b->newBall = true;
    Grid::waitForAnim = false;
}

void bouncer::bounceTo(engine::Vec3 p) {
    record(p);
    GameState s = LevelStatus::GameStatus();
    if (s == GameState::Playing)
        engine::Tween::move(&gameObject(), targetPrepare, 0.3f).ease(engine::Ease::Linear);
    else if (s == GameState::Win)
        engine::Tween::move(&gameObject(), targetPrepare, 0.00001f).ease(engine::Ease::Linear);
}

void bouncer::dropDown() {
    engine::Vec3 pos = transform().position();
    engine::Vec2 from{pos.x - offset, pos.y};
    for (engine::Collider* c : engine::Physics::overlapCircle(pos.xy(), 0.5f, engine::Layers::mask("Mesh"))) {
        engine::Vec3 cell = c->transform().position();
        // The first cell that fits is taken, not the nearest: more than 0.1 lower, and within 0.9
        // of the ball's place with its row shift taken off.
        if (engine::Vec2::distance(cell.xy(), from) > 0.9f || cell.y >= pos.y - 0.1f) continue;
        Grid* g = c->gameObject().getComponent<Grid>();
        if (g && g->offset > 0)
            bounceTo({pos.x + g->offset, cell.y, 0});
        else
            bounceTo(cell);
        return;
    }
}

} // namespace field
