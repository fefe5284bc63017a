#pragma once
// The ball behaviour: the life of a shot (firing on release, the flight with its speed band
// and rebounds, stopping and the search for a free cell, the wobble of its neighbours;
// ball_flight.cpp) and, for every ball of the field, the neighbour list, the colour group
// search, the support search, pops, falls and bursts (ball_matching.cpp). For a field ball the behaviour is
// switched off: its per-step logic runs only while the ball sits in the launcher or flies; its sequences run
// whatever the switch says.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"
#include "field/level_control.h"
#include "progress/boost_type.h"

namespace engine {
class BoxCollider;
class Collider;
class CircleCollider;
class RigidBody;
class SpriteRenderer;
} // namespace engine

namespace field {

class Grid;

inline bool contains(const BallList& list, const engine::GameObject* o) {
    for (auto& r : list)
        if (r.get() == o) return true;
    return false;
}
// Balls are told by their names: every ball made from the ball template begins with "ball".
inline bool beginsWithBall(const engine::GameObject& o) {
    return o.name().starts_with("ball");
}

class ball : public engine::Behaviour {
  public:
    // Where the pointer counts for the shot (world heights) and the line a release must be
    // above to fire.
    static constexpr float kPointerTop = 5.66f;
    static constexpr float kPointerBottom = -4.93f;
    static constexpr float kFireLine = -2.5f;
    static constexpr float kSideOfBox = 0.5f;
    // The reach of the colour ball's area pop, from a cell's centre: its six neighbours lie
    // 0.67 away, every other cell at least 1.15.
    static constexpr float kAreaPop = 1.0f;
    // Matching and support: the neighbour list's query radius; a touching neighbour for the
    // first step of the colour search and for the support search; the colour search's reach
    // from a ball it found; how far under the top edge a ball is held by it.
    static constexpr float kLinkRadius = 0.5f;
    static constexpr float kNearReach = 0.9f;
    static constexpr float kColorReach = 1.0f;
    static constexpr float kHeldByTop = 0.5f;

    // Flight.
    bool newBall = false;   // loaded in the launcher, may be fired
    bool launched = false;  // fired
    bool setTarget = false; // in flight
    engine::Vec3 target{};  // the release point; x mirrored on a fire ball's side rebound
    engine::Vec2 worldPos{};
    float mTouchOffsetX = 0, mTouchOffsetY = 0;
    float xOffset = 0, yOffset = 0;
    engine::Vec2 speed{250, 250};
    float duration = 1;
    double startTime = 0;
    engine::Vec3 dropTarget{};
    bool findMesh = false;   // a free cell is being searched
    bool stopedBall = false; // a cell was found: snap to it on the next physics step
    engine::Vec3 meshPos{-1000, -1000, -10};
    engine::Ref<engine::GameObject> mesh; // the cell holding the ball
    bool touchedTop = false;
    bool fireBall = false;
    int32_t fireBallLimit = 20;
    BallList fireballArray;
    float bottomBorder = -7, topBorder = 5, leftBorder = -3.6f, rightBorder = 3.6f, gameOverBorder = -3;
    bool isPaused = false, gameOver = false, dropedDown = false;
    bool animStarted = false;
    engine::Ref<engine::GameObject> Meshes; // the ball container "-Ball" (see container())
    // The ball container: the builder's, or found in the scene the first time it is needed.
    engine::GameObject* container();

    // Matching.
    BallList nearBalls;
    int32_t countNEarBalls = 0;
    bool falling = false;
    bool isTarget = false;   // a top-row target of a Vertical level
    bool NotSorting = false; // keeps its drawing order when written into a cell
    int32_t HitBug = 0;

    [[nodiscard]] bool Destroyed() const { return destroyed_; }
    // True also switches off the square box (the picture goes when the ball bursts).
    void setDestroyed(bool on);
    int32_t HitBug1() const { return HitBug; }
    void setHitBug1(int32_t v) {
        if (v <= 2) HitBug = v;
    }

    // Flight.
    void StopBall(bool pulltoMesh, engine::GameObject* other = nullptr);
    void CheckBallCrossedBorder();
    // Starts the launcher ball's small appearing animation / stops it.
    void startAnimation();
    void stopAnimation();

    // Matching and falling.
    void connectNearBalls();
    // Takes the balls whose colliders touch the link circle, as the overlap query lists them.
    void linkNearBalls(const std::vector<engine::Collider*>& touching);
    void checkNearestColor();
    bool checkNearestBall(BallList& list);
    void StartFall();
    void growUp();
    void DestroyCor(const BallList& balls, float pause);
    void DestroySingle(engine::GameObject* b, float speed = 0);
    void DestroyAround();
    void SplashDestroy();
    void PushBallAFterWin();
    // Turns the loaded ball into a colour ball or a fire ball (the five-moves boost has no
    // ball of its own).
    void SetBoost(progress::BoostType type);

    // Components of the ball object, found on creation.
    engine::BoxCollider* box() const { return box_; }
    engine::CircleCollider* circle() const { return circle_; }
    engine::SpriteRenderer* sprite() const { return sprite_; }
    engine::RigidBody* body() const;

    [[nodiscard]] static ball* of(const engine::GameObject* o) {
        return o ? o->getComponent<ball>() : nullptr;
    }
    [[nodiscard]] static bool isBallName(const engine::GameObject& o);

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onContact(const engine::Contact& c) override;

  private:
    void fire(engine::Vec2 releasePoint);
    void speedBand();
    void limits();
    void catchFirstTouch();
    [[nodiscard]] static Grid* nearestFreeCell(engine::Vec2 at, float radius);
    void contactRules(engine::GameObject& other);
    void colorSearch(engine::GameObject& from, BallList& group);
    void startWobble(float f, engine::Vec3 reference);
    void PlayHitAnim(engine::Vec3 landed);
    void leaveField();
    void makeFall(float gravityScale);
    void leaveTargetStar(bool counts = true);
    engine::Task pullToMesh();
    engine::Task explode();
    engine::Task burst();
    engine::Task burstAfter(float delay);
    engine::Task destroyCor(BallList balls, float pause);
    engine::Task flyUpAfterWin();
    engine::Task growOver(float seconds);

    bool destroyed_ = false;
    bool releaseLatched_ = false;
    engine::Vec2 latchedPoint_{};
    int64_t releaseFrame_ = -1;
    engine::TweenId wobbleTween_ = 0;
    engine::TweenId animTween_ = 0;
    engine::BoxCollider* box_ = nullptr;
    engine::CircleCollider* circle_ = nullptr;
    engine::SpriteRenderer* sprite_ = nullptr;
};

} // namespace field
