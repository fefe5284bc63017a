#pragma once
// Behaviours: components with the game's per-object callbacks.
#include <functional>

#include "engine/core/coroutine.h"
#include "engine/core/gameobject.h"

namespace engine {

class Component;

// A contact reported to both objects after a physics step.
struct Contact {
    Ref<GameObject> other;
    Ref<Component> otherCollider; // the other object's collider
    Ref<Component> ownCollider;   // this object's collider
    Vec2 point;                   // first contact point, world units
    Vec2 normal;                  // from this object towards the other
    bool trigger = false;         // one of the two colliders is a trigger
};

class Behaviour : public Component {
  public:
    Behaviour();
    ~Behaviour() override;

    virtual void start() {}
    // The scene calls these only for behaviours that override them: the first call of the
    // empty default takes the behaviour off that callback's list. An override must not call
    // the default.
    virtual void update();
    virtual void fixedUpdate();
    virtual void lateUpdate();
    virtual void onContact(const Contact&) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    CoroutineId startCoroutine(Task task) { return Scheduler::start(this, std::move(task)); }
    void stopCoroutine(CoroutineId id) { Scheduler::stop(id); }
    void stopAllCoroutines() { Scheduler::stopAll(this); }
    // A one-shot call after delay seconds of game time.
    CoroutineId invoke(std::function<void()> fn, double delay) {
        return Scheduler::invoke(this, delay, std::move(fn));
    }

  protected:
    // Takes the behaviour off a callback's list for good: one that knows it has nothing more
    // to do there costs nothing per frame.
    void skipUpdates() { noOverride(kUpdate); }
    void skipFixedUpdates() { noOverride(kFixedUpdate); }
    void skipLateUpdates() { noOverride(kLateUpdate); }

  private:
    friend class Scene;
    friend class GameObject;
    enum Callback { kUpdate, kFixedUpdate, kLateUpdate, kCallbacks };
    void noOverride(Callback which);
    bool started_ = false;
    int listIndex_ = -1;
    uint64_t seq_ = 0;             // when it joined the scene's list; orders every callback
    bool skips_[kCallbacks] = {};  // does not override the callback
    bool listed_[kCallbacks] = {}; // on that callback's list
};

// The component as a Behaviour, or null, read from the mark every behaviour gets when added.
inline Behaviour* asBehaviour(Component* c) {
    return c && c->isBehaviour() ? static_cast<Behaviour*>(c) : nullptr;
}

} // namespace engine
