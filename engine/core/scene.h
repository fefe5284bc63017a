#pragma once
// A scene: the objects of one screen of the game, made anew each time it is loaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/gameobject.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject* create(std::string name, GameObject* parent = nullptr);

    // Active objects only (as a player would see them), in creation order.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType() const {
        for (auto& o : objects_)
            if (!o->pendingDestroy_ && o->activeInHierarchy())
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->pendingDestroy_ && o->activeInHierarchy())
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    std::vector<GameObject*> roots() const;
    // Every object, in creation order (inactive ones and those marked for destruction too).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Destruction happens at the end of the frame (after `delay` seconds of game time when
    // given), children with their parent.
    void destroy(GameObject* obj, double delay = 0);
    // Removes one component at the end of the frame.
    void destroy(Component* c);

    // Frame stages, called by the engine.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void flushDestroyed();
    void broadcastPause(bool paused);
    void broadcastFocus(bool focused);
    // Runs every disable and destroy callback, as on quitting or leaving the scene.
    void teardown();

    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    void enlist(Component* c);
    void delist(Component* c);
    void liveChanged(Component* c);
    // Puts a behaviour on or takes it off each callback list as its state says.
    void relist(Behaviour* b);
    template <class F> void runList(int which, F&& f);
    void markSubtree(GameObject* obj);
    void destroyNow(std::vector<GameObject*> victims);
    template <class F> void eachLive(F&& f);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_; // creation order; null where removed
    bool holes_ = false;                 // some entry of behaviours_ is null
    uint64_t nextSeq_ = 0;
    // Per callback: the started, live behaviours that override it, in list order, and the
    // index of the one being called (-1 when the list is not being walked).
    struct CallbackList {
        struct Entry {
            Behaviour* b; // null where one was taken off (closed up when no walk is on)
            uint64_t seq;
        };
        std::vector<Entry> items;
        std::ptrdiff_t at = -1;
        bool holes = false;
        void closeUp();
    };
    CallbackList lists_[3];
    std::vector<Ref<Behaviour>> pendingStart_;
    struct Delayed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<Ref<Component>> componentVictims_;
    bool anyMarked_ = false;
    bool tornDown_ = false;
    int iterating_ = 0;
};

} // namespace engine
