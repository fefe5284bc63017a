#pragma once
// The aim line: the dotted path the loaded ball will take while the finger is held. A first
// run of dots goes from the launcher toward the finger and ends at the first field ball or
// side wall within 10 units; after a wall a second run follows the rebound, up to the first
// ball it comes near. The dots take the loaded ball's colour, each in an untinted ring, and
// march along the line.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace engine {
class SpriteRenderer;
}

namespace play {

// Where a shot from `from` toward `direction` goes.
struct ShotPrediction {
    // As the aim line draws it: [0] the origin, [1] the end of the first run (a side wall, a
    // field ball, or 10 units out), [2] the end of the second run (100 units along the
    // rebound after a wall; equal to [1] otherwise).
    std::array<engine::Vec2, 3> waypoints{};
    bool hitWall = false; // the first run ends at a side wall
    bool hitBall = false; // the first run ends at a field ball (or the field's top edge)
    // The path of the ball's centre: the origin, each rebound point, and the stop point when
    // there is one. With a ball radius of 0 it is the thin line (stopping where it meets a
    // ball's box or the top edge); with the shot's radius it is the shot's own path: rebounds
    // a radius off the wall, and the stop at its first touch of the field (field::shot).
    std::vector<engine::Vec2> path;
    engine::Vec2 stop{};
    bool stops = false; // a field ball or the top edge is reached
};

// The aim line's prediction for a shot, from the game scene's physics. The waypoints follow
// the aim line's own rule (a 10-unit segment through every collider); the path follows the
// shot on to where it stops, across up to four rebounds.
[[nodiscard]] ShotPrediction predictShot(engine::Vec2 from, engine::Vec2 direction, float ballRadius = 0);

// The path of a shot alone, as predictShot follows it, with the field's touch given by the
// caller: the fraction of the stretch a → b at which the shot first touches the field, if it
// does (asked only for a ball radius above 0). For a caller that keeps its own model of the
// field and asks about many shots.
struct ShotPath {
    std::vector<engine::Vec2> points; // the origin, each rebound point, and the stop
    bool stops = false;               // the last point is a stop
};
using TouchRule = std::function<std::optional<float>(engine::Vec2 a, engine::Vec2 b)>;
[[nodiscard]] ShotPath shotPath(engine::Vec2 from, engine::Vec2 direction, float ballRadius,
                                const TouchRule& touch);

// One dot of the aim line: it marches from its place toward the next dot's place and jumps
// back, so the line seems to flow; the last dot of a run (no next place) hides itself.
class LinePoint : public engine::Behaviour {
  public:
    engine::Vec2 startPoint{};
    engine::Vec2 nextPoint{};
    float speed = 5; // units per second
    float travelled = 0;

    // Shows or hides the dot with its ring.
    void show(bool on);

    void awake() override;
    void update() override;

  private:
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::Ref<engine::GameObject> ring_;
};

// The aim line, on an object at the launcher (its position is the aim origin).
class DrawLine : public engine::Behaviour {
  public:
    static constexpr int kFirstRun = 15;
    static constexpr int kSecondRun = 23;
    static constexpr float kReach = 10; // length of the first run's segment
    static constexpr float kFirstSpacing = 1 / 1.5f;
    static constexpr float kSecondSpacing = 0.5f;
    static constexpr float kSecondTop = 4.0f; // second-run dots above this height are not shown
    static constexpr float kNearBall = 0.8f;  // the second run ends at a dot this close to a ball
    static constexpr float kDotSize = 0.2f;
    static constexpr float kRingSize = 0.27f;

    // Shared by every dot: the origin, the end of the first run, the end of the second.
    static inline std::array<engine::Vec2, 3> waypoints{};

    std::string pointer = "aim_dot";                        // the dot's picture
    std::string pointerRing = "aim_dot_ring";               // the untinted ring under each dot
    std::vector<engine::Ref<engine::GameObject>> pointers;  // first run
    std::vector<engine::Ref<engine::GameObject>> pointers2; // second run
    bool draw = false;
    engine::Color col{1, 1, 1, 1};

    void GeneratePoints();
    void HidePoints();
    void GeneratePositionsPoints();
    // The colour of a ball's picture, as the dots take it.
    static engine::Color colorOfBall(const engine::GameObject& ball);

    void awake() override;
    void update() override;

  private:
    void place(engine::GameObject* dot, engine::Vec2 at, engine::GameObject*& previous);
    bool shown_ = false; // some dot may be showing
};

} // namespace play
