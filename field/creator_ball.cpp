/*
 * Loads a level's text, builds the cell grid from it, fills the grid with balls and scrolls the
 * field into view. The order in the start-up matters: cells must exist before the map is laid,
 * because each map entry is placed at its cell's position, and the balls must exist before they
 * are linked and assigned to cells. Field balls and launcher balls come out of the same factory
 * and part ways at its end. The cell list is kept row by row, and lookups by row and column depend
 * on that order.
 */
#include "field/creator_ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "field/ball.h"
#include "field/ball_index.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "field/level_control.h"
#include "field/lock_level_rounded.h"
#include "progress/keys.h"

namespace field {

using engine::GameObject;
using engine::Vec3;

void creatorBall::awake() {
    Instance = this;
}

void creatorBall::onDestroy() {
    // The check keeps the registration of another creator that has taken over Instance in the
    // meantime.
    if (Instance == this) Instance = nullptr;
}

GameObject* creatorBall::gridContainer() const {
    return gameObject().scene().find("-Meshes");
}

// ---- Loading ----

bool creatorBall::LoadLevel() {
    // The controller gets the level number before any text is read, so it has the number even when
    // loading fails. An override file replaces only the text, not the number.
    int32_t level = progress::openLevel();
    if (LevelControl* control = LevelControl::Current) control->currentLevel = level;
    if (levelFileOverride) {
        auto text = engine::readFile(*levelFileOverride);
        if (!text) {
            loadError = "the level file \"" + levelFileOverride->string() + "\" cannot be read";
            engine::Log::error("{}", loadError);
            return false;
        }
        return ProcessGameDataFromString(*text, levelFileOverride->string());
    }
    return LoadDataFromLocal(level);
}

bool creatorBall::LoadDataFromLocal(int currentLevel) {
    std::string name = levelResourceName(currentLevel);
    auto text = engine::Resources::loadText(name);
    if (!text) {
        loadError =
            "level " + std::to_string(currentLevel) + ": the level file \"" + name + "\" cannot be read";
        engine::Log::error("{}", loadError);
        return false;
    }
    return ProcessGameDataFromString(*text, "level " + std::to_string(currentLevel));
}

bool creatorBall::ProcessGameDataFromString(std::string_view mapText, std::string_view source) {
    LevelParseResult r = parseLevelText(mapText, file);
    if (!r.ok) {
        loadError = std::string(source) + ", " + r.error;
        engine::Log::error("the level cannot be played: {}", loadError);
        return false;
    }
    // Drops the message of an earlier failed load, since loadError is static and outlives this
    // object.
    loadError.clear();
    return true;
}

// ---- Start-up ----

void creatorBall::start() {
    Instance = this;
    Meshes = gameObject().scene().find("-Ball");
    // Stays false through each early return below and turns true only at the very end, so it also
    // tells a failed build from a finished one.
    loaded = false;
    if (!LoadLevel()) {
        // The scene shows the message instead of a field; nothing guides the player to shoot.
        if (LevelControl* control = LevelControl::Current)
            if (GameObject* hand = control->guideGester.get()) {
                engine::Tween::cancelAll(hand);
                hand->setActive(false);
            }
        return;
    }
    GameObject* grid = gridContainer();
    if (!grid || !Meshes) {
        loadError = "the scene has no \"-Meshes\" or \"-Ball\"";
        engine::Log::error("{}", loadError);
        return;
    }
    if (LevelData::mode == ModeGame::Rounded) {
        LevelControl* control = LevelControl::Current;
        if (GameObject* top = control ? control->topBorderObject() : gameObject().scene().find("TopBorder")) {
            // Detached before the grid is raised by 3 below, so that the edge has no parent to
            // follow when the field moves or turns.
            top->transform().setParent(nullptr, true);
            if (auto* s = top->getComponent<engine::SpriteRenderer>()) s->setEnabled(false);
            // Nothing stops a shot there in a turning field: it bounces back instead of
            // leaving the screen for good.
            if (auto* edge = top->getComponent<engine::BoxCollider>()) edge->setTrigger(false);
        }
        grid->transform().translate({0, 3, 0});
        if (!grid->getComponent<LockLevelRounded>()) grid->addComponent<LockLevelRounded>();
        LevelStatus::setGameStatus(GameState::Playing);
    } else {
        // The coroutine waits 0.1 s before it measures anything, so the cells and balls made
        // further down in this method are in place by then. It also sets the status to Playing
        // when it ends, which the Rounded branch does at once.
        startCoroutine(MoveUpDownCor());
    }
    // The cells come first: LoadMap finds each ball's position through GetSquare, which reads the
    // list filled here.
    createMesh();
    LoadMap(LevelData::map);
    // One look at the field serves the links and the occupancy scan: neither moves a collider.
    BallIndex index(this);
    if (LevelControl::Current) linkFieldBalls(gameObject().scene(), index);
    Grid::takeBallsInCells(gameObject().scene(), 0.2f, false, index);
    loaded = true;
}

// ---- The grid ----

GameObject* creatorBall::makeCell(GameObject* grid, int j, int i, bool world) {
    // Makes one cell and appends it to squares. Callers must go through a row from column 0
    // upwards and row after row, because GetSquare computes the index from that order. A missing
    // template gives null and adds nothing.
    GameObject* cell = engine::Templates::instantiate(thePrefab, {}, grid);
    if (!cell) return nullptr;
    Vec3 p = transform().position();
    // Odd rows are shifted by about half a cell to form the hexagonal pattern. Row 1, column 2
    // lies at x + 0.67 * 2 + 0.33 = x + 1.67 and y - 0.58, measured from the creator's position.
    float s = j % 2 == 1 ? offsetStep : 0.f;
    Vec3 at{p.x + kCellWidth * static_cast<float>(i) + s, p.y - kCellHeight * static_cast<float>(j), 0};
    if (world)
        cell->transform().setPosition(at);
    else
        cell->transform().setLocalPosition(at);
    cell->transform().setLocalScale({kCellWidth, kCellHeight});
    // Named before the cell is appended, so the number equals its index in squares: the first cell
    // is "Mesh0".
    cell->setName(thePrefab + std::to_string(squares.size()));
    cell->setTag("Mesh");
    cell->setLayer(layers::Mesh);
    if (Grid* g = cell->getComponent<Grid>()) g->offset = s;
    squares.emplace_back(cell);
    lastRow = j;
    return cell;
}

void creatorBall::createMesh() {
    GameObject* grid = gridContainer();
    // The loop includes j == rows, which gives one row of cells more than the map has; hence rows
    // + 1 here.
    squares.reserve(squares.size() + static_cast<std::size_t>(rows + 1) * columns);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < columns; ++i) makeCell(grid, j, i, false);
    OffGridColliders();
}

void creatorBall::AddMesh() {
    // Appends one row below the last one, in world coordinates taken from the creator's present
    // position. The new boxes are switched off, matching the state in which createMesh leaves the
    // others.
    int j = lastRow + 1;
    GameObject* grid = gridContainer();
    for (int i = 0; i < columns; ++i)
        if (GameObject* cell = makeCell(grid, j, i, true))
            if (auto* box = cell->getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

Grid* creatorBall::GetSquare(int row, int col) const {
    // The column has to be checked by itself: a col equal to columns would otherwise give the
    // index of the first cell in the next row. A row past the end is caught by the size check, and
    // a cell that has been destroyed also gives null.
    if (row < 0 || col < 0 || col >= columns) return nullptr;
    std::size_t index = static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(col);
    if (index >= squares.size()) return nullptr;
    GameObject* o = squares[index].get();
    return o ? o->getComponent<Grid>() : nullptr;
}

Vec3 creatorBall::cellPosition(int row, int col) const {
    // A missing cell gives the zero vector, which a caller cannot tell from a cell at the origin;
    // use GetSquare where the difference matters.
    Grid* g = GetSquare(row, col);
    return g ? g->transform().position() : Vec3{};
}

void creatorBall::setGridColliders(bool on) {
    for (auto& r : squares)
        if (GameObject* o = r.get())
            if (auto* box = o->getComponent<engine::BoxCollider>()) box->setEnabled(on);
}
void creatorBall::OffGridColliders() {
    setGridColliders(false);
}
void creatorBall::EnableGridColliders() {
    setGridColliders(true);
}

void creatorBall::LoadMap(const std::array<int32_t, LevelData::kCells>& codes) {
    map = codes;
    bool rounded = LevelData::mode == ModeGame::Rounded;
    bool vertical = LevelData::mode == ModeGame::Vertical;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            int32_t k = codes[static_cast<std::size_t>(r * columns + c)];
            // A Rounded map starts six rows down, so map row 0 fills grid row 6. As the grid has
            // only one row more than the map, the last five map rows find no cell, and their balls
            // are skipped with a warning.
            int gridRow = rounded ? r + 6 : r;
            Grid* cell = GetSquare(gridRow, c);
            if (k > 0) {
                if (!cell) {
                    engine::Log::warn(
                        "map row {} lies below the grid of a Rounded field; its balls are left out", r);
                    continue;
                }
                createBall(cell->transform().position(), static_cast<BallColor>(k), false, r, false);
            } else if (k == 0 && vertical && r == 0 && cell && engine::Templates::has("Prefabs/TargetStar")) {
                // In the grid from the start, so that the star moves with the field (its first
                // move below included).
                engine::Templates::instantiate("Prefabs/TargetStar", cell->transform().position(),
                                               gridContainer());
            }
        }
    }
    // Done after the balls are placed from the cell positions. The opening scroll reads the grid's
    // position later and so starts from this height.
    if (vertical)
        if (GameObject* grid = gridContainer()) grid->transform().setPosition({0, -1.5f, 0});
}

// ---- Balls ----

GameObject* creatorBall::createBall(Vec3 position, BallColor color, bool newball, int row, bool sureColor) {
    // Makes a ball for the launcher (newball) or for the field. The colour is settled first, since
    // picture, tag and size follow from it; the setup shared by both kinds comes next, and the
    // last branch gives each kind its layer, parent and physics.
    LevelControl* control = LevelControl::Current;
    if (color == BallColor::random)
        if (auto c = LevelData::randomColor()) color = *c;
    // For a launcher ball the colour passed in is only a fallback unless sureColor is set: during
    // play it is redrawn from the refreshed table, in other states from the level's colours. Field
    // balls skip this and keep the colour of the map.
    if (newball && control && !LevelControl::colorsDict.empty()) {
        if (LevelStatus::GameStatus() == GameState::Playing) {
            control->GetColorsInGame();
            auto& table = LevelControl::colorsDict;
            if (!sureColor && !table.empty())
                color =
                    table[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(table.size())))];
        } else if (!sureColor) {
            if (auto c = LevelData::randomColor()) color = *c;
        }
    }
    GameObject* o = engine::Templates::instantiate(ball, {position.x, position.y, 0});
    if (!o) return nullptr;
    o->transform().setRotation(transform().rotation());
    auto* colors = o->getComponent<ColorBallScript>();
    if (colors) colors->SetColor(color);
    if (color == BallColor::centerball)
        if (auto* s = o->getComponent<engine::SpriteRenderer>()) s->size = {0.98f, 0.98f};
    if (GameObject* container = Meshes.get()) o->transform().setParent(&container->transform(), true);
    // Set here as well, because SetColor tags only colours whose picture it finds in its list.
    o->setTag(std::string(colorName(color)));
    o->setName(ball + std::to_string(gameObject().scene().objects().size()));

    // The qualified name is needed: inside this class, plain ball is the string member with the
    // template's name.
    field::ball* b = field::ball::of(o);
    if (b) {
        if (control) {
            b->bottomBorder = control->book.bottomBorder;
            b->topBorder = control->book.topBorder;
            b->leftBorder = control->book.leftBorder;
            b->rightBorder = control->book.rightBorder;
            b->gameOverBorder = control->book.gameOverBorder;
            b->isPaused = control->isPaused;
            b->gameOver = control->gameOver;
            b->dropedDown = control->dropedDown;
        }
        b->dropTarget = o->transform().position();
        b->Meshes = Meshes;
    }
    if (auto* bo = o->getComponent<bouncer>(); bo && control) bo->isPaused = control->isPaused;

    if (newball) {
        // A launcher ball moves from the ball container to the camera and gets a body without
        // gravity or rotation, so it neither falls nor spins while it waits. Its circle collider
        // is off at first.
        o->setLayer(layers::Launcher);
        if (engine::Camera* cam = engine::Camera::main()) o->transform().setParent(&cam->transform(), true);
        auto* rb = o->getComponent<engine::RigidBody>();
        if (!rb) rb = o->addComponent<engine::RigidBody>();
        rb->setGravityScale(0);
        rb->setFixedRotation(true);
        if (b && b->circle()) b->circle()->setEnabled(false);
        if (b && LevelStatus::GameStatus() == GameState::Playing) b->startAnimation();
    } else if (b) {
        // A field ball's own script is switched off. In a Vertical level the balls of map row 0
        // are the targets.
        b->setEnabled(false);
        if (LevelData::mode == ModeGame::Vertical && row == 0) b->isTarget = true;
        if (b->box()) {
            b->box()->setOffset({0, 0});
            b->box()->setSize({ballSize, ballSize});
        }
    }
    return o;
}

void creatorBall::createRow(int j) {
    // Uses the same layout formula as makeCell, but looks up no cell. The row passed on is 1
    // whatever j is, so these balls are not marked as targets.
    Vec3 p = transform().position();
    float s = j % 2 == 1 ? offsetStep : 0.f;
    for (int i = 0; i < columns; ++i)
        createBall(
            {p.x + kCellWidth * static_cast<float>(i) + s, p.y - kCellHeight * static_cast<float>(j), 0},
            BallColor::random, false, 1, false);
}

// ---- The field scroll ----

void creatorBall::MoveLevelDown() {
    startCoroutine(MoveUpDownCor());
}

// Moves the grid so that the lowest ball rests at height 0.2, in 1.5 s, slowing at the end.
engine::Task creatorBall::MoveUpDownCor() {
    co_await engine::waitSeconds(0.1);
    LevelControl* control = LevelControl::Current;
    GameObject* top = control ? control->topBorderObject() : nullptr;
    // Without a top border this is 0, so the test for a height above 5 below fails.
    float topY = top ? top->transform().position().y : 0.f;
    std::vector<float> heights;
    bool tooLow = false;
    if (GameObject* container = Meshes.get())
        for (GameObject* child : container->transform().children()) {
            field::ball* b = field::ball::of(child);
            if (!b || b->Destroyed()) continue;
            float y = child->transform().position().y;
            // With the top border above 5 each remaining ball counts, and tooLow means one at -1.3
            // or lower. Otherwise only balls below -0.3 count, and any of them sets tooLow.
            if (y > -1.3f && topY > 5) {
                heights.push_back(y);
            } else if (y < -0.3f) {
                heights.push_back(y);
                tooLow = true;
            }
        }
    // A win or loss that came during the scroll must not be overwritten with Playing.
    auto finish = [] {
        GameState s = LevelStatus::GameStatus();
        if (s != GameState::GameOver && s != GameState::Win) LevelStatus::setGameStatus(GameState::Playing);
    };
    GameObject* grid = gridContainer();
    if (heights.empty() || !grid) {
        finish();
        co_return;
    }
    if (tooLow) AddMesh();
    float m = *std::min_element(heights.begin(), heights.end());
    Vec3 from = grid->transform().position();
    // The shift comes to 0.2 - m. With the grid at 0 and the lowest ball at -2.8, the grid rises
    // by 3. With the lowest ball at 4 it would go to -3.8, but the limit below stops it at -2.
    Vec3 to = from + Vec3{0, (-1.3f - m) + 1.5f, 0};
    if (to.y < -2) to.y = -2;
    engine::Ref<GameObject> gridRef(grid);
    double t0 = engine::Time::time;
    double v = 0.5;
    double f = 0;
    while (f < 1) {
        GameObject* g = gridRef.get();
        if (!g) co_return;
        // The divisor grows with time, which gives the slowing: after 0.75 s it is about 1 and f
        // is 0.75, after 1.5 s it is about 1.5 and f reaches 1.
        v += engine::Time::deltaTime / 1.5;
        f = (engine::Time::time - t0) / v;
        // The last frame usually overshoots 1; the clamp makes the grid land exactly on its
        // target.
        g->transform().setPosition(Vec3::lerp(from, to, static_cast<float>(std::min(f, 1.0))));
        co_await engine::endOfFrame();
    }
    finish();
}

} // namespace field
