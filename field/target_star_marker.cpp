/*
 * Moves the marker's root under the grid, then either raises the level's target counter at once or
 * starts a coroutine that flies the marker along two curves and destroys it. The coroutine relies
 * on the root remembered by start.
 */
#include "field/target_star_marker.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "field/level_control.h"

namespace field {

void SmoothMove::start() {
    engine::Transform* root = transform().parent() ? transform().parent() : &transform();
    // Stored before the reparenting: a marker without a parent becomes a child of the grid, and
    // looking up its parent later would destroy the grid.
    markerRoot_ = &root->gameObject();
    if (engine::GameObject* grid = gameObject().scene().find("-Meshes"))
        root->setParent(&grid->transform(), true);
    if (LevelStatus::GameStatus() != GameState::Playing) {
        if (LevelControl* control = LevelControl::Current)
            control->setTargetCounter1(control->TargetCounter1() + 1);
        return;
    }
    startCoroutine(StartMove());
}

engine::Task SmoothMove::StartMove() {
    if (auto* s = gameObject().getComponent<engine::SpriteRenderer>()) s->sortingLayer = "UI layer";
    engine::Vec3 p = transform().position();
    engine::AnimationCurve x{{0.f, p.x}, {0.5f, targetPos.x}};
    engine::AnimationCurve y{{0.f, p.y}, {0.5f, targetPos.y}};
    // The extra key makes the marker dip 4 units before it rises to the target at d = 0.5.
    y.addKey(0.2f, p.y - 4);
    float speed = engine::Random::range(0.4f, 0.6f);
    double start = engine::Time::time;
    float d = 0;
    bool arrived = false;
    while (d < 1) {
        d = static_cast<float>(engine::Time::time - start) * speed;
        // A frame can step past 0.5, hence the comparison with >=; the flag keeps later frames
        // from counting again.
        if (d >= 0.5f && !arrived) {
            arrived = true;
            if (LevelControl* control = LevelControl::Current; control && counts)
                control->setTargetCounter1(control->TargetCounter1() + 1);
        }
        transform().setPosition({x.evaluate(d), y.evaluate(d), 0});
        co_await engine::nextFrame();
    }
    // The marker goes as a whole: the object that carries this behaviour and its root.
    engine::GameObject* root = markerRoot_ ? markerRoot_.get() : &gameObject();
    engine::destroy(root);
}

} // namespace field
