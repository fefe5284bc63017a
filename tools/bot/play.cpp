// The bot's play loop: the engine started as for a player, a level played shot by shot
// through the same input path, and the result.
#include "tools/bot/bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "app/boot.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "field/ball.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/field_templates.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/shot_touch.h"
#include "play/aim_line.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "scenes/scenes.h"
#include "tools/bot/casual.h"

namespace bot {

using engine::GameObject;
using engine::Vec2;
using field::GameState;

namespace {

// Plays one level in fixed steps of 1/60 s, shooting through pointer events and reading the game's
// state from the scene and its globals. prepareGame resets the process and picks the level;
// playGame loads the scene and loops: run a frame, look for the level's end, settle the last shot
// and, once the field is at rest, aim, press and release. setUpEngine has to come before a game
// and tearDownEngine after the last one. The outcome gathers in a GameResult, which toJson turns
// into a JSON object.
constexpr float kFrame = 1.f / 60.f;

// v turned by `degrees` counter-clockwise.
Vec2 turned(Vec2 v, float degrees) {
    // The usual rotation matrix: {0, 1} turned by 90 gives about {-1, 0}, so a positive angle
    // tilts an upward shot to the left.
    float a = degrees * engine::kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

} // namespace

void setUpEngine(bool withRenderer) {
    app::Boot boot;
    boot.frames = withRenderer ? app::Boot::Frames::Offscreen : app::Boot::Frames::None;
    boot.log = false;
    // Presses are routed as for a player; the labels are laid out only when a picture is
    // drawn (nobody looks at them in between).
    boot.layoutTextsEveryFrame = false;
    app::startEngine(boot);
}

void tearDownEngine() {
    app::stopEngine();
}

void prepareGame(const GameSpec& spec) {
    app::resetProcessState(spec.seed);
    engine::SettingsStore::useMemory();
    // The guides are done: the bot plays as a player who has seen them.
    engine::SettingsStore::instance().setInt(progress::keys::guideShowL1, 1);
    progress::MenuStar::guideShowL2 = false;
    // A file takes precedence: when one is given, spec.level is not looked at. With neither, level
    // 1 is played.
    if (spec.file) {
        scenes::playLevelFile(*spec.file);
    } else {
        scenes::playLevelFile({});
        scenes::chooseLevel(spec.level.value_or(1));
    }
}

namespace {

// The ball in the catapult's cell, if it is new, has no target and is not launched. Null
// otherwise, which playGame takes as a reason to wait another frame.
GameObject* loadedBall() {
    play::mainscript* ms = play::mainscript::Instance;
    field::Grid* cat = ms ? ms->catapult() : nullptr;
    GameObject* b = cat ? cat->Busy() : nullptr;
    field::ball* bb = field::ball::of(b);
    return bb && bb->newBall && !bb->setTarget && !bb->launched ? b : nullptr;
}

// Objects already waiting to be deleted are passed over, so they do not hold up the next shot.
bool burstsGoingOn(engine::Scene& s) {
    for (auto& o : s.objects())
        if (!o->pendingDestroy() &&
            (o->layer() == field::layers::Falling || o->layer() == field::layers::Removed))
            if (field::ball* b = field::ball::of(o.get()); b && (b->falling || b->Destroyed())) return true;
    return false;
}

int countTagged(engine::Scene& s, const char* tag) {
    return static_cast<int>(s.findAllWithTag(tag).size());
}

// The step is constant, so game time does not depend on the machine's speed, and a long search for
// an aim costs none of it.
void frame() {
    engine::Engine::get().frame(kFrame);
}

// Input takes screen positions while aims are in world units. The event only waits in the queue
// here: the next frame() handles it.
void press(engine::PointerEvent::Kind kind, Vec2 world) {
    engine::Camera* cam = engine::Camera::main();
    engine::Input::push({kind, cam ? cam->worldToScreen(world) : world});
}

} // namespace

GameResult playGame(const GameSpec& spec) {
    GameResult r;
    r.level = spec.level;
    r.seed = spec.seed;
    r.player = spec.player;
    if (spec.file) r.file = spec.file->string();
    prepareGame(spec);
    engine::Engine& e = engine::Engine::get();
    // The scene goes with the game, whichever way it ends.
    struct Teardown {
        engine::Engine& e;
        ~Teardown() { e.shutdown(); }
    } teardown{e};
    if (!e.loadSceneNow("game")) {
        r.error = "the game scene cannot be built";
        return r;
    }
    // One frame runs before loadError is read and before spec.moves replaces the move limit. The
    // loop takes its starting count later still, so r.moves counts from the replaced limit.
    frame();
    if (!field::creatorBall::loadError.empty()) {
        r.error = field::creatorBall::loadError;
        return r;
    }
    if (spec.moves) field::LevelData::setLimitAmount(static_cast<float>(*spec.moves));
    CasualHand hand(spec.seed);
    engine::Scene& s = e.scene();
    // The object whose position and rotation show whether the field moves. Without it calm stays 0
    // and no shot is made.
    GameObject* grid = s.find("-Meshes");
    engine::Vec3 lastGrid = grid ? grid->transform().position() : engine::Vec3{};
    float lastTurn = grid ? grid->transform().rotation() : 0;
    int calm = 0;
    // Stays -1 until the level is first seen in play; the 90 s check below waits for that too.
    int startMoves = -1;
    double lastShot = 0;
    engine::Ref<GameObject> shotBall;
    Vec2 predictedCell{}, landedCell{};
    bool hasLanded = false;
    bool decided = false;
    double decidedAt = 0;
    constexpr double kMaxSeconds = 30 * 60;
    double aimSeconds = 0;
    int attempts = 0;
    int shotsBefore = 0;

    double frameSeconds = 0;
    while (engine::Time::time < kMaxSeconds) {
        auto f0 = std::chrono::steady_clock::now();
        frame();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
        play::mainscript* ms = play::mainscript::Instance;
        if (!ms) {
            r.error = "the game scene has no level controller";
            break;
        }
        GameState status = play::GamePlay::GameStatus();
        if (startMoves < 0 && status == GameState::Playing)
            startMoves = static_cast<int>(field::LevelData::LimitAmount());

        // The level end: a win runs its bonus balls before the score is taken.
        if (!decided && (status == GameState::Win || status == GameState::GameOver)) {
            decided = true;
            decidedAt = engine::Time::time;
            // Read at the decision, because a win goes on using up the limit with its bonus balls:
            // 25 at the start and 7 left give 18.
            r.moves = startMoves - static_cast<int>(field::LevelData::LimitAmount());
        }
        if (decided) {
            double since = engine::Time::time - decidedAt;
            // The status is read afresh, so a loss that turns into a win within 1.5 s still counts
            // as a win. The wait for a win to settle ends about 30 s after the decision at the
            // latest.
            if (status == GameState::Win) {
                r.win = true;
                bool settled =
                    field::LevelData::LimitAmount() <= 0 && countTagged(s, "Ball") == 0 && since > 1;
                if (settled || since > 30) break;
            } else if (since > 1.5) {
                break; // still lost once the loss has been checked again
            }
            continue;
        }

        // The field at rest: no scroll, no turn, nothing bursting or falling.
        if (grid) {
            engine::Vec3 g = grid->transform().position();
            float turn = grid->transform().rotation();
            // Compared with the previous frame, so a very slow drift passes as rest. One moving
            // frame puts calm back to 0, and a shot needs two still ones in a row.
            bool still = engine::Vec3::distance(g, lastGrid) < 1e-4f && std::abs(turn - lastTurn) < 0.05f;
            calm = still ? calm + 1 : 0;
            lastGrid = g;
            lastTurn = turn;
        }
        // The landing of the last shot, against what was predicted.
        if (field::ball* b = field::ball::of(shotBall.get()); b && b->mesh && !hasLanded) {
            // Taken once, at the first frame the ball has a cell, as later scrolling or turning
            // would carry that cell away from the predicted place.
            landedCell = b->mesh->transform().position().xy();
            hasLanded = true;
        }
        // A non-zero generation marks a shot still to be settled. That waits until the shot
        // counter has risen and both slots of the book are empty; a ball not seen in a cell is
        // left out of r.landed.
        if (shotBall.rawGeneration() != 0 && play::mainscript::shots > shotsBefore && !ms->book.newBall &&
            !ms->book.newBall2) {
            if (hasLanded) {
                ++r.landed;
                bool asPredicted = Vec2::distance(landedCell, predictedCell) < 0.35f;
                r.predicted += asPredicted;
                if (spec.verbose)
                    std::fprintf(stderr, "  stopped at (%.2f, %.2f), landed at (%.2f, %.2f)%s\n",
                                 play::mainscript::lastBall.x, play::mainscript::lastBall.y, landedCell.x,
                                 landedCell.y, asPredicted ? "" : "  (not as predicted)");
            }
            shotBall.reset();
            hasLanded = false;
        }

        // lastShot starts at 0, so the first shot too is due within 90 s of engine time.
        if (engine::Time::time - lastShot > 90 && startMoves >= 0) {
            r.error = "no shot was made for 90 s";
            break;
        }
        bool open = status == GameState::Playing || status == GameState::WaitForTarget2;
        GameObject* loaded = loadedBall();
        // Any of these lets another frame pass: nothing to shoot, a shot or check still running, a
        // mask, or a field in motion. Aiming now would use a model about to change.
        if (!open || !loaded || field::LevelData::LimitAmount() <= 0 || ms->book.newBall ||
            ms->book.newBall2 || ms->book.checkBall || ms->hasMask || calm < 2 || ms->destringAloneBall ||
            burstsGoingOn(s))
            continue;

        FieldModel f = readField(s);
        // A turning field with nothing left on its centre ball is being won while its check
        // runs: a shot now would stick to the ball and hold it again. (Without a check running,
        // as when the last balls went through the border zone, only a burst starts one.)
        if (f.rounded && status == GameState::WaitForTarget2 &&
            std::none_of(f.balls.begin(), f.balls.end(),
                         [](const FieldBall& b) { return b.color != "centerball"; }))
            continue;
        Vec2 from = loaded->transform().position().xy();
        if (spec.verbose) {
            std::fprintf(stderr, "field: %zu balls, %zu free cells, top %.2f, turn %.1f\n", f.balls.size(),
                         f.freeCells.size(), f.topY, f.rotation);
            for (const FieldBall& b : f.balls)
                if (b.color == "centerball")
                    std::fprintf(stderr, "  centre at (%.2f, %.2f)\n", b.pos.x, b.pos.y);
        }
        auto t0 = std::chrono::steady_clock::now();
        Aim aim = chooseAim(f, from, loaded->tag());
        aimSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!aim.found) {
            // Nothing predictable: straight up.
            aim.direction = {0, 1};
            // The prediction is then the ball's own place, so such a shot counts as predicted only
            // if it lands within 0.35 of it.
            aim.cell = from;
        }
        // Two separate slips: perhaps another target than the first aim's cell, then an angle
        // error, dropped if the tilted direction has no release point. aim.cell ignores the error,
        // so a stray shot shows as not predicted.
        if (spec.player == Player::Casual && aim.found) {
            if (hand.takesSecondBest())
                if (Aim other = chooseAim(f, from, loaded->tag(), aim.cell); other.found) aim = other;
            Vec2 off = turned(aim.direction, static_cast<float>(hand.aimError()));
            if (releasePoint(from, off)) aim.direction = off;
        }
        auto release = releasePoint(from, aim.direction);
        if (!release) release = from + Vec2{0, 4};
        ++attempts;
        if (spec.verbose)
            std::fprintf(stderr,
                         "shot %d: %s at %.1f deg -> cell (%.2f, %.2f), group %d, drops %d, left %d\n",
                         attempts, loaded->tag().c_str(),
                         std::atan2(aim.direction.y, aim.direction.x) * engine::kRad2Deg, aim.cell.x,
                         aim.cell.y, aim.outcome.group, aim.outcome.dropped, aim.outcome.left);
        // The press gets a frame of its own before the release, which is taken by the frame at the
        // top of the loop.
        press(engine::PointerEvent::Kind::Down, *release);
        frame();
        if (spec.screenshot && attempts == spec.screenshotShot) {
            // The finger held: the aim line shows.
            for (int i = 0; i < 8; ++i) {
                press(engine::PointerEvent::Kind::Move, *release);
                frame();
            }
            engine::Renderer::drawFrame();
            // The renderer says why on failure; the run's exit code says it too.
            r.screenshotFailed = !engine::Renderer::savePng(spec.screenshot->string());
        }
        press(engine::PointerEvent::Kind::Up, *release);
        shotBall = loaded;
        // Read before the release is handled, so the counter rises above this value once the shot
        // is made.
        shotsBefore = play::mainscript::shots;
        predictedCell = aim.cell;
        lastShot = engine::Time::time;
        calm = 0;
    }
    if (!decided && r.error.empty()) r.error = "the level did not end in time";
    if (spec.verbose)
        std::fprintf(stderr, "aiming took %.3f s, frames %.3f s for %.1f s of game time (%lld frames)\n",
                     aimSeconds, frameSeconds, engine::Time::time,
                     static_cast<long long>(engine::Time::frameCount));
    r.shots = play::mainscript::shots;
    r.score = play::mainscript::score;
    // The scene is still up here: teardown shuts it down only on return.
    if (play::mainscript* ms = play::mainscript::Instance) r.stars = ms->stars;
    r.gameSeconds = decided ? decidedAt : engine::Time::time;
    r.simulatedSeconds = engine::Time::time;
    return r;
}

std::string toJson(const GameResult& r) {
    engine::JsonObject o;
    o.add("level", r.level);
    if (!r.file.empty()) o.add("file", r.file);
    if (r.player == Player::Casual) o.add("player", "casual");
    o.add("seed", r.seed).add("result", r.win ? "win" : "loss").add("moves", r.moves).add("score", r.score);
    o.add("stars", r.stars).add("shots", r.shots);
    // Share of the landed shots that ended where predicted: 17 of 20 gives 0.85. Null without a
    // landing, which avoids dividing by zero.
    o.addRaw("as_predicted", r.landed ? engine::json::fixed(static_cast<double>(r.predicted) / r.landed, 2)
                                      : std::string("null"));
    o.addRaw("seconds", engine::json::fixed(r.gameSeconds, 1));
    if (!r.error.empty()) o.add("error", r.error);
    return o.str();
}

} // namespace bot
