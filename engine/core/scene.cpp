/*
 * Owns a scene's objects and drives their behaviours' callbacks through a frame. enlist gives a
 * behaviour its place, runStarts starts it, and relist then puts it on the callback lists that the
 * update stages walk. Destruction has two phases: destroy marks or queues, and flushDestroyed
 * later runs the disable and destroy callbacks and frees the memory. Callbacks may add, disable or
 * remove behaviours in the middle of a walk, so leavers are first nulled in place and the gaps
 * closed when no walk is in progress.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/time.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    teardown();
}

GameObject* Scene::create(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = objects_.back().get();
    if (parent) o->transform().setParent(&parent->transform(), false);
    return o;
}

// A plain name matches an object at any depth; with a slash the first part must name a root and
// findChild looks up the rest, so "A/B/C" searches for "B/C" under root A. An inactive match does
// not end the search: a later object of the same name may still be returned.
GameObject* Scene::find(std::string_view nameOrPath) const {
    std::string_view first = nameOrPath;
    std::string_view rest;
    if (auto slash = nameOrPath.find('/'); slash != std::string_view::npos) {
        first = nameOrPath.substr(0, slash);
        rest = nameOrPath.substr(slash + 1);
        if (first.empty()) return find(rest); // "/Root/child"
    }
    for (auto& o : objects_) {
        if (o->pendingDestroy_ || o->name() != first) continue;
        if (!rest.empty()) {
            if (o->transform().parent()) continue; // a path starts at a root
            GameObject* c = o->findChild(rest);
            if (c && c->activeInHierarchy()) return c;
        } else if (o->activeInHierarchy()) {
            return o.get();
        }
    }
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->pendingDestroy_ && o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// May run again for a behaviour already listed: it keeps its slot and sequence number. An
// unstarted one is then queued twice, which does no harm because runStarts skips what has started.
void Scene::enlist(Component* c) {
    auto* b = asBehaviour(c);
    if (!b) return;
    if (b->listIndex_ < 0) {
        b->listIndex_ = static_cast<int>(behaviours_.size());
        b->seq_ = ++nextSeq_;
        behaviours_.push_back(b);
    }
    if (!b->started_) pendingStart_.push_back(b);
    relist(b);
}

void Scene::delist(Component* c) {
    auto* b = asBehaviour(c);
    if (!b || b->listIndex_ < 0) return;
    // Nulled, not erased: other behaviours' listIndex_ values and a running eachLive depend on the
    // positions. With listIndex_ at -1, relist then takes b off the callback lists.
    behaviours_[b->listIndex_] = nullptr;
    b->listIndex_ = -1;
    holes_ = true;
    relist(b);
}

void Scene::liveChanged(Component* c) {
    if (auto* b = asBehaviour(c)) relist(b);
}

void Scene::relist(Behaviour* b) {
    // Not started: on no list, and none wanted yet (the common case while a scene is built).
    if (!b->started_ && !b->listed_[Behaviour::kUpdate] && !b->listed_[Behaviour::kFixedUpdate] &&
        !b->listed_[Behaviour::kLateUpdate])
        return;
    for (int k = 0; k < Behaviour::kCallbacks; ++k) {
        bool want = b->listIndex_ >= 0 && b->started_ && b->live_ && !b->skips_[k];
        if (want == b->listed_[k]) continue;
        b->listed_[k] = want;
        CallbackList& l = lists_[k];
        // Sorted by seq; a walk in progress keeps its place. Behaviours mostly join in the order
        // they were made, at the end.
        auto pos =
            !l.items.empty() && l.items.back().seq < b->seq_
                ? l.items.end()
                : std::lower_bound(l.items.begin(), l.items.end(), b->seq_,
                                   [](const CallbackList::Entry& e, uint64_t seq) { return e.seq < seq; });
        // A nulled entry keeps its seq, so a behaviour disabled and enabled again before the list
        // is closed up is found here and not entered twice.
        bool here = pos != l.items.end() && pos->seq == b->seq_;
        if (want) {
            if (here) {
                pos->b = b; // back in its old place
            } else {
                std::ptrdiff_t i = pos - l.items.begin();
                l.items.insert(pos, {b, b->seq_});
                // An entry put in at or before the running one pushes it right, and at must follow
                // or it would be called twice. With at 2 and i 1, the running entry moves to 3 and
                // the walk goes on at 4.
                if (l.at >= 0 && i <= l.at) ++l.at;
            }
        } else if (here) {
            pos->b = nullptr; // many leave at once when objects die: closed up later in one pass
            l.holes = true;
        }
    }
}

void Scene::CallbackList::closeUp() {
    if (!holes || at >= 0) return;
    holes = false;
    std::erase_if(items, [](const Entry& e) { return e.b == nullptr; });
}

void Scene::destroy(GameObject* obj, double delay) {
    if (!obj || obj->pendingDestroy_) return;
    if (delay > 0) {
        delayed_.push_back({obj, Time::time + delay});
        return;
    }
    markSubtree(obj);
}

void Scene::destroy(Component* c) {
    if (c) componentVictims_.push_back(c);
}

void Scene::markSubtree(GameObject* obj) {
    obj->transform().noteChange();
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->pendingDestroy_ = true;
        for (GameObject* c : o->transform().children()) stack.push_back(c);
    }
    anyMarked_ = true;
}

void Scene::runStarts() {
    // Starts may create objects that queue starts of their own; those run in this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        // Behaviours skipped here as inactive leave the queue with the others below and must be
        // queued again to start.
        if (!b || b->started_ || !b->isActiveAndEnabled() || b->gameObject().pendingDestroy()) continue;
        b->started_ = true;
        relist(b);
        b->start();
    }
    pendingStart_.clear();
}

template <class F> void Scene::eachLive(F&& f) {
    ++iterating_;
    // Fixed at the outset: behaviours added by a callback are not called in this round, unlike in
    // runList, which reads the size afresh at each step.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->live_ || b->gameObject().pendingDestroy()) continue;
        f(b);
    }
    --iterating_;
}

template <class F> void Scene::runList(int which, F&& f) {
    CallbackList& l = lists_[which];
    if (l.at >= 0) return; // not re-entered
    l.closeUp();
    ++iterating_;
    for (l.at = 0; l.at < static_cast<std::ptrdiff_t>(l.items.size()); ++l.at) {
        Behaviour* b = l.items[static_cast<std::size_t>(l.at)].b;
        // A marked object gets no further updates, even in the walk during which it was marked.
        if (!b || b->gameObject().pendingDestroy()) continue;
        f(b);
    }
    l.at = -1;
    --iterating_;
}

void Scene::runFixedUpdates() {
    runList(Behaviour::kFixedUpdate, [](Behaviour* b) { b->fixedUpdate(); });
}
void Scene::runUpdates() {
    runList(Behaviour::kUpdate, [](Behaviour* b) { b->update(); });
}
void Scene::runLateUpdates() {
    runList(Behaviour::kLateUpdate, [](Behaviour* b) { b->lateUpdate(); });
}
void Scene::broadcastPause(bool paused) {
    eachLive([&](Behaviour* b) { b->onApplicationPause(paused); });
}
void Scene::broadcastFocus(bool focused) {
    eachLive([&](Behaviour* b) { b->onApplicationFocus(focused); });
}

void Scene::flushDestroyed() {
    if (!delayed_.empty()) {
        std::vector<Delayed> due;
        // Entries not yet due move to the front in their old order, and the tail is due. The small
        // margin absorbs rounding in the summed times.
        auto it = std::stable_partition(delayed_.begin(), delayed_.end(),
                                        [](const Delayed& d) { return d.at > Time::time + 1e-9; });
        due.assign(it, delayed_.end());
        delayed_.erase(it, delayed_.end());
        for (auto& d : due)
            if (GameObject* o = d.obj.get()) markSubtree(o);
    }
    while (!componentVictims_.empty()) {
        // Taken into a local list in case removing one component queues others; those land in the
        // emptied member and go in the next turn.
        auto victims = std::move(componentVictims_);
        componentVictims_.clear();
        for (auto& v : victims)
            if (Component* c = v.get()) c->gameObject().removeComponent(c);
    }
    int rounds = 0;
    // Destroy callbacks may mark more objects, hence the rounds. After 16 the rest wait for the
    // next flush, as anyMarked_ is still set, so callbacks that keep making and destroying objects
    // cannot hang the frame.
    while (anyMarked_ && rounds++ < 16) {
        anyMarked_ = false;
        std::vector<GameObject*> victims;
        for (auto& o : objects_)
            if (o->pendingDestroy_) victims.push_back(o.get());
        destroyNow(std::move(victims));
    }
    if (iterating_ == 0 && holes_) {
        holes_ = false;
        // Close the gaps left by removed behaviours.
        std::size_t w = 0;
        for (std::size_t r = 0; r < behaviours_.size(); ++r) {
            if (!behaviours_[r]) continue;
            // With [A, null, C], C moves to slot 1 and its listIndex_ changes from 2 to 1;
            // otherwise delist would null the wrong slot.
            behaviours_[r]->listIndex_ = static_cast<int>(w);
            behaviours_[w++] = behaviours_[r];
        }
        behaviours_.resize(w);
    }
}

void Scene::destroyNow(std::vector<GameObject*> victims) {
    if (victims.empty()) return;
    std::vector<Ref<GameObject>> refs(victims.begin(), victims.end());
    // Every disable callback runs before any destroy callback; sequences stop before both.
    auto eachComponent = [&](auto&& fn) {
        for (auto& r : refs) {
            GameObject* o = r.get();
            if (!o) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (auto* b = asBehaviour(c)) b->stopAllCoroutines();
                fn(c);
            }
        }
    };
    eachComponent([](Component* c) {
        if (c->live_) {
            c->setLive(false);
            c->onDisable();
        }
    });
    eachComponent([](Component* c) {
        if (c->awoken_) {
            // Cleared before the call, so a nested destruction does not call onDestroy again; a
            // component that never awoke gets no call.
            c->awoken_ = false;
            c->onDestroy();
        }
    });
    for (GameObject* o : victims) {
        GameObject* p = o->transform_.parent_;
        // A marked parent goes too, along with its child list; a surviving one must drop its
        // pointer to o.
        if (p && !p->pendingDestroy_) {
            auto& sib = p->transform_.children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
            ++Transform::hierarchyEpoch_;
        }
        // Must come before the objects are freed: behaviours_ and the callback lists hold raw
        // pointers to their components.
        for (auto& c : o->components_) delist(c.get());
    }
    std::unordered_set<GameObject*> dying(victims.begin(), victims.end());
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(),
                       [&](const std::unique_ptr<GameObject>& o) { return dying.count(o.get()) > 0; }),
        objects_.end());
    Transform::touch();
}

void Scene::teardown() {
    if (tornDown_) return;
    tornDown_ = true;
    delayed_.clear();
    // Marking everything before the first callback keeps find and its kin from returning dying
    // objects.
    for (auto& o : objects_) o->pendingDestroy_ = true;
    std::vector<GameObject*> all;
    for (auto& o : objects_) all.push_back(o.get());
    destroyNow(std::move(all));
    // Objects made by destroy callbacks go too.
    while (!objects_.empty()) {
        std::vector<GameObject*> rest;
        for (auto& o : objects_) {
            o->pendingDestroy_ = true;
            rest.push_back(o.get());
        }
        destroyNow(std::move(rest));
    }
    behaviours_.clear();
    pendingStart_.clear();
    for (auto& l : lists_) l.items.clear();
}

} // namespace engine
