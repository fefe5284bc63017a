#pragma once
// The level-playing bot: plays the game scene headless, in-process, through the same pointer
// input a player gives, and aims with the aim line's own prediction. It balances levels and
// catches regressions in the game's rules.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace bot {

// Who holds the launcher: the perfect aim, or a casual player whose aim spreads by a few
// degrees and who sometimes takes the second-best target (what a level is like for people).
enum class Player { Perfect, Casual };

// What one game is asked to be.
struct GameSpec {
    std::optional<int> level;                  // a shipped level ("Levels/N")
    std::optional<std::filesystem::path> file; // or a level file from anywhere
    uint64_t seed = 1;
    Player player = Player::Perfect;
    std::optional<int> moves; // in place of the level's own move limit
    // Optional: an off-screen picture taken while the finger is held before shot number
    // screenshotShot (1-based), with the aim line showing.
    std::optional<std::filesystem::path> screenshot;
    int screenshotShot = 3;
    bool verbose = false; // one line per shot on standard error
};

struct GameResult {
    std::optional<int> level;
    std::string file;
    uint64_t seed = 0;
    Player player = Player::Perfect;
    bool win = false;
    int moves = 0; // moves used until the level was decided
    int score = 0;
    int stars = 0;
    int shots = 0;
    double gameSeconds = 0;      // game time until the level was decided
    double simulatedSeconds = 0; // game time simulated in all (the level end included)
    // Shots whose landing cell matched the prediction, of those that landed in a cell.
    int predicted = 0, landed = 0;
    std::string error;             // why the game could not be played; empty when it was
    bool screenshotFailed = false; // the picture asked for could not be written
};

// The field as the bot sees it: the balls on it and the free cells a shot can land in.
struct FieldBall {
    engine::Vec2 pos;
    std::string color; // the tag: a colour name, or "centerball"
};
struct FieldModel {
    std::vector<FieldBall> balls;
    std::vector<engine::Vec2> freeCells;
    float topY = 100;     // the height of the field's top edge
    float rotation = 0;   // the field's turn, degrees
    bool rounded = false; // the field is held by its centre ball
};

// What a ball of colour `color` landing at `cell` does.
struct Outcome {
    int burst = 0;   // balls of the colour group that bursts (0 when fewer than three)
    int group = 1;   // size of the same-colour group the ball joins, itself included
    int dropped = 0; // balls left without hold after the burst
    int left = 0;    // balls left on the field after burst and fall (the centre ball not counted)
};

FieldModel readField(engine::Scene& scene);
Outcome evaluate(const FieldModel& field, engine::Vec2 cell, const std::string& color);

// The aim for the loaded ball: a direction from the launcher, and what it should do.
struct Aim {
    engine::Vec2 direction;
    engine::Vec2 rest; // where the shot is predicted to stop
    engine::Vec2 cell;
    Outcome outcome;
    double value = 0;
    bool found = false;
};
// Tries a fan of angles from `from`, predicts where each shot lands and picks the best; with
// `avoid`, the best of the other cells.
Aim chooseAim(const FieldModel& field, engine::Vec2 from, const std::string& color,
              std::optional<engine::Vec2> avoid = std::nullopt);
// Where a shot from `from` along `direction` comes to rest: its first touch of the field.
std::optional<engine::Vec2> predictRest(const FieldModel& field, engine::Vec2 from, engine::Vec2 direction);
// The shot at p touches the field ball at q (the flight's rule; the field's turn does not
// matter).
bool touchesAt(engine::Vec2 p, engine::Vec2 q, float rotation);
// The point a finger is released at to shoot along d from `from`: on the screen, inside the
// band where the shot listens, above the line a release must pass; none when there is none.
std::optional<engine::Vec2> releasePoint(engine::Vec2 from, engine::Vec2 d);
// The cell a ball at rest at `at` is pulled into.
std::optional<engine::Vec2> cellFor(const FieldModel& field, engine::Vec2 at);

// Sets the engine up for headless play (physics, tweens, UI routing, silent audio, an
// in-memory settings store, the scenes). Call once per process.
void setUpEngine(bool withRenderer);
// Closes what setUpEngine opened.
void tearDownEngine();
// A fresh engine and process state for one game (the scene is not loaded yet).
void prepareGame(const GameSpec& spec);
GameResult playGame(const GameSpec& spec);

// One JSON line for a game.
std::string toJson(const GameResult& r);

} // namespace bot
