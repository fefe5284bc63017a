/*
 * Registers the recipes from which balls and grid cells are made, and resets the field's shared
 * values. creatorBall instantiates both templates by name and then adjusts each copy, so the names
 * here must match its ball and thePrefab strings.
 */
#include "field/field_templates.h"

#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "field/level_control.h"
#include "field/level_data.h"
#include "field/lock_level_rounded.h"

namespace field {

void defineFieldTemplates() {
    engine::Templates::define("ball_hd", [](engine::Scene& s) {
        engine::GameObject* o = s.create("ball_hd");
        o->setLayer(layers::Ball);
        auto* sprite = o->addComponent<engine::SpriteRenderer>("ball_blue", engine::Vec2{0.7f, 0.7f});
        sprite->sortingLayer = "Balls";
        auto* box = o->addComponent<engine::BoxCollider>(engine::Vec2{0.5f, 0.5f});
        // The box is a trigger, so it reports overlaps without pushing; the circle below is the
        // solid shape. createBall sets the box size again for field balls.
        box->setTrigger(true);
        auto* circle = o->addComponent<engine::CircleCollider>(0.3f);
        circle->setFriction(0);
        circle->setEnabled(false); // on for a shot in flight and for a falling ball
        o->addComponent<ColorBallScript>();
        o->addComponent<bouncer>();
        o->addComponent<ball>();
        return o;
    });
    engine::Templates::define("Mesh", [](engine::Scene& s) {
        engine::GameObject* o = s.create("Mesh");
        o->setTag("Mesh");
        o->setLayer(layers::Mesh);
        o->transform().setLocalScale({creatorBall::kCellWidth, creatorBall::kCellHeight});
        // On only while a shot looks for its cell (creatorBall::EnableGridColliders).
        auto* box = o->addDisabledComponent<engine::BoxCollider>(engine::Vec2{1, 1});
        box->setTrigger(true);
        o->addComponent<Grid>();
        return o;
    });
}

// Forgets the Instance pointers without destroying the objects behind them; a creatorBall sets its
// own again in awake() and start(). The file override is dropped too, so choose a level file after
// this call, not before.
void resetProcessState() {
    LevelData::reset();
    LevelControl::resetShared();
    LevelStatus::resetShared();
    Grid::waitForAnim = false;
    creatorBall::Instance = nullptr;
    creatorBall::levelFileOverride.reset();
    creatorBall::loadError.clear();
    LockLevelRounded::Instance = nullptr;
}

} // namespace field
