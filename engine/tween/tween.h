#pragma once
// Value tweens (move, scale, along points, plain values) and smooth key curves.
//
//   Tween::move(ball, target, 0.3f).ease(Ease::Linear).onComplete([] { ... });
//   Tween::moveAlong(hand, points, 2.f).delay(0.5f).loop(LoopMode::Restart);
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/typed_id.h"

namespace engine {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, InOutBack, InOutSine };
float ease(Ease e, float t);

enum class LoopMode { None, PingPong, Restart };

using TweenId = TypedId<struct TweenTag>;

// A handle for setting up a tween just made; settings apply before its first step.
class TweenBuilder {
  public:
    explicit TweenBuilder(TweenId id) : id_(id) {}
    TweenBuilder& delay(float seconds);
    TweenBuilder& ease(Ease e);
    // count: how many legs (-1 for ever); PingPong counts each way as one leg.
    TweenBuilder& loop(LoopMode mode, int count = -1);
    TweenBuilder& onComplete(std::function<void()> fn);
    // Called every step with the eased progress 0…1.
    TweenBuilder& onUpdate(std::function<void(float)> fn);
    TweenId id() const { return id_; }
    operator TweenId() const { return id_; }

  private:
    TweenId id_;
};

class Tween {
  public:
    // The start value is taken when the tween starts (after its delay).
    static TweenBuilder move(GameObject* obj, Vec3 target, float duration);
    static TweenBuilder moveLocal(GameObject* obj, Vec3 target, float duration);
    // Through each point in turn, the time shared by the lengths of the legs.
    static TweenBuilder moveAlong(GameObject* obj, std::vector<Vec3> points, float duration,
                                  bool local = false);
    static TweenBuilder scale(GameObject* obj, Vec2 target, float duration);
    static TweenBuilder rotate(GameObject* obj, float targetDegrees, float duration);
    static TweenBuilder value(float from, float to, float duration, std::function<void(float)> set);

    static void cancel(TweenId id);
    // Every tween on the object (children not included).
    static void cancelAll(GameObject* obj);
    static bool active(TweenId id);
    static bool isTweening(const GameObject* obj);
    static std::size_t count();

    static void install(); // registers the tween stage with the engine
    static void step(float dt);
    static void clear();
};

// A curve through keys (t, value). Keys given at construction have flat slopes; a key added
// later gets a smooth slope from its neighbours. Outside the first and last key the curve
// holds the end value.
class AnimationCurve {
  public:
    struct Key {
        float time, value, inSlope = 0, outSlope = 0;
    };
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<std::pair<float, float>> keys);
    void addKey(float time, float value);
    float evaluate(float t) const;
    const std::vector<Key>& keys() const { return keys_; }

  private:
    std::vector<Key> keys_;
};

} // namespace engine
