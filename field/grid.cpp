/*
 * Runs a grid square that holds at most one ball, in one of two ways chosen by the object's name
 * at start. Field cells are filled from outside by an overlap scan, or by contact, and do nothing
 * per frame. Launcher boxes work every frame as a chain: the second box makes a ball, the catapult
 * box takes it over, and each box lets go by its own rule, which makes room for the next ball.
 */
#include "field/grid.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/ball_index.h"
#include "field/bouncer.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/level_control.h"
#include "field/level_data.h"

namespace field {

void Grid::setBusy(engine::GameObject* b) {
    if (ball* bb = ball::of(b); bb && !bb->NotSorting) {
        // Lower balls are drawn over higher ones: y = 0 gives 100 / 10 = order 10, y = -5 gives
        // order 20. The 0.1 limit keeps the divisor from reaching zero or turning negative. A
        // NotSorting ball keeps its order and mesh link but still occupies the cell.
        float d = transform().position().y + 10;
        int order = d > 0.1f ? static_cast<int>(std::floor(100.f / d)) : 1000; // far below: on top
        if (b->tag() == "centerball") order = 100;
        if (auto* s = bb->sprite()) s->orderInLayer = order;
        bb->mesh = &gameObject();
    }
    busy = b;
}

bool Grid::colorDicCheck(BallColor c) {
    return LevelData::hasColor(c);
}

void Grid::takeBallsInCells(engine::Scene& scene, float radius, bool copyOffset) {
    takeBallsInCells(scene, radius, copyOffset, BallIndex(creatorBall::Instance));
}

void Grid::takeBallsInCells(engine::Scene& scene, float radius, bool copyOffset, const BallIndex& index) {
    std::vector<engine::Collider*> found; // setting a cell's ball moves no collider
    for (engine::GameObject* cell : scene.findAllWithTag("Mesh")) {
        Grid* g = cell->getComponent<Grid>();
        if (!g) continue;
        index.overlap(cell->transform().position().xy(), radius, found);
        // If several colliders overlap a cell, the last one found stays as its ball. A cell with
        // none keeps what it had.
        for (engine::Collider* c : found) {
            g->setBusy(&c->gameObject());
            if (copyOffset)
                if (auto* b = c->gameObject().getComponent<bouncer>()) b->offset = g->offset;
        }
    }
}

int32_t& Grid::missCounter(BallColor c) {
    switch (c) {
    case BallColor::blue:
        return blueNum;
    case BallColor::green:
        return greenNum;
    case BallColor::red:
        return redNum;
    case BallColor::violet:
        return violetNum;
    default:
        return yellowNum;
    }
}

BallColor Grid::pickColor(BallColor drawn) {
    // Forces a colour that has been passed over too long. With maxMiss at 3, three misses bring a
    // counter to 3, and the next call returns that colour if the level has it. The first one due
    // wins, and counters after it do not advance in that call.
    for (BallColor c : kPlainColors) {
        int32_t& n = missCounter(c);
        if (c != drawn && n <= maxMiss - 1) {
            ++n;
            continue;
        }
        if (n >= maxMiss && colorDicCheck(c)) {
            n = 0;
            return c;
        }
    }
    return drawn;
}

engine::GameObject* Grid::fireBallColorCheck() {
    auto drawn = LevelData::randomColor();
    LevelControl* control = LevelControl::Current;
    if (!drawn || !control) {
        engine::Log::error("the launcher cannot make a ball: {}",
                           drawn ? "no level controller" : "no level colours");
        return nullptr;
    }
    return control->createFirstBall(transform().position(), pickColor(*drawn));
}

void Grid::start() {
    // The role is read once, so renaming the object later does not change it.
    const std::string& n = gameObject().name();
    role_ = n == "boxCatapult" ? Role::Catapult
            : n == "boxSecond" ? Role::Second
            : n == "boxFirst"  ? Role::First
                               : Role::Cell;
    if (role_ == Role::Cell) skipUpdates(); // a cell's update has nothing to do
}

void Grid::update() {
    if (role_ == Role::Cell) return;
    if (!busy) {
        if (role_ == Role::Catapult && !waitForAnim) {
            Grid* second = boxSecond ? boxSecond->getComponent<Grid>() : nullptr;
            if (second && second->busy) {
                engine::GameObject* b = second->busy.get();
                if (auto* bo = b->getComponent<bouncer>()) bo->bounceToCatapult(transform().position());
                // Both boxes now hold the same ball. The second box lets go once the ball is more
                // than 0.9 away, and only then makes another.
                busy = b;
            }
        } else if (role_ == Role::Second && !waitForAnim) {
            GameState s = LevelStatus::GameStatus();
            bool open = s == GameState::Playing || s == GameState::Win || s == GameState::WaitForTarget2;
            LevelControl* control = LevelControl::Current;
            if (open && LevelData::LimitAmount() > 0 && control) {
                // Level 2's guide shows a red ball, then a blue one.
                if (control->currentLevel == 2 && (createIndex == 1 || createIndex == 2)) {
                    BallColor c = createIndex == 1 ? BallColor::red : BallColor::blue;
                    // After red at 1 and blue at 2 the index is 3, and the normal draw takes over.
                    ++createIndex;
                    busy = control->createFirstBall(transform().position(), c);
                } else {
                    busy = fireBallColorCheck();
                }
            }
        }
    }
    engine::GameObject* b = busy.get();
    if (!b || waitForAnim) return;
    float away = engine::Vec3::distance(b->transform().position(), transform().position());
    switch (role_) {
    case Role::Catapult:
        // The catapult lets go by the ball's setTarget flag, not by distance as the other boxes
        // do.
        if (ball* bb = ball::of(b); bb && bb->setTarget) busy.reset();
        break;
    case Role::First:
        if (away > 2) busy.reset();
        break;
    case Role::Second:
        if (away > 0.9f) busy.reset();
        break;
    case Role::Cell:
        break;
    }
}

// While the cell boxes are on, an empty cell takes a ball that touches it.
void Grid::onContact(const engine::Contact& c) {
    // The first ball to touch keeps the cell. It is stored directly, without the sorting order and
    // mesh link that setBusy would set.
    if (role_ != Role::Cell || busy) return;
    engine::GameObject* o = c.other.get();
    if (o && ball::isBallName(*o)) busy = o;
}

} // namespace field
