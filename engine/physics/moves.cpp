// How the transforms' moves reach Box2D: the moved subtrees found from the change list, static
// bodies left waiting while no dynamic body can reach them, and placed before a step that may
// reach them, before a query, or once they stand still.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/world.h"

namespace engine::physics {
namespace {

// One record whose transform may have moved: place it, or queue it when it needs more.
void rescan(BodyRec& r, bool defer) {
    if (r.dead || r.queued) return;
    if (!r.body && !r.queryOnly) {
        if (r.badPose) enqueue(&r);
        return;
    }
    GameObject& o = *r.object;
    if (o.pendingDestroy()) {
        enqueue(&r);
        return;
    }
    Pose p = poseOf(o.transform());
    if (!p.finite() || !(p.scale == r.pose.scale)) {
        enqueue(&r);
        return;
    }
    place(r, p, defer);
}

// Records in the order they joined the world: the order moves reach Box2D in.
void sortByJoining(std::vector<BodyRec*>& list) {
    std::sort(list.begin(), list.end(),
              [](const BodyRec* a, const BodyRec* b) { return a->order < b->order; });
}

// The box around all of a body's fixtures as Box2D has them now.
b2AABB fixturesBox(const b2Fixture* f) {
    b2AABB box = f->GetAABB(0);
    for (f = f->GetNext(); f; f = f->GetNext()) box.Combine(f->GetAABB(0));
    return box;
}

// A subtree with at least this many records is worth remembering.
constexpr std::size_t kSubtreeRecords = 64;
constexpr std::size_t kMaxSubtrees = 4;

// The records under `root` as found last time, if nothing can have changed them since.
const std::vector<BodyRec*>* knownRecords(const State& s, const GameObject* root) {
    for (const SubtreeRecords& t : s.subtrees)
        if (t.root.get() == root)
            return !t.recs.empty() && t.hierarchyEpoch == Transform::hierarchyEpoch() &&
                           t.recordSetEpoch == s.recordSetEpoch
                       ? &t.recs
                       : nullptr;
    return nullptr;
}

void rememberRecords(State& s, GameObject* root, const std::vector<BodyRec*>& recs) {
    SubtreeRecords* t = nullptr;
    for (SubtreeRecords& k : s.subtrees)
        if (k.root.get() == root || !k.root.get()) t = &k;
    if (!t) {
        if (s.subtrees.size() >= kMaxSubtrees) s.subtrees.erase(s.subtrees.begin());
        t = &s.subtrees.emplace_back();
    }
    // A subtree is kept from its second move on: one that moved once (a scene being built) may
    // never move again.
    bool again = t->root.get() == root && t->hierarchyEpoch == Transform::hierarchyEpoch() &&
                 t->recordSetEpoch == s.recordSetEpoch;
    t->root = root;
    t->hierarchyEpoch = Transform::hierarchyEpoch();
    t->recordSetEpoch = s.recordSetEpoch;
    t->recs.clear();
    if (!again) return;
    t->recs = recs;
    sortByJoining(t->recs);
}

} // namespace

// Every record in the subtrees of the transforms that changed is placed in the order the
// records joined (the order a full scan would place them in, so Box2D sees the same moves in the
// same order).
void takeMoves(State& s, bool defer) {
    Transform::Changes changes = Transform::takeChanges();
    if (changes.overflowed) {
        for (auto& up : s.recs) rescan(*up, defer);
        return;
    }
    if (changes.objects.empty()) return;
    ++s.scanRound;
    std::vector<BodyRec*> moved;
    std::vector<GameObject*> stack;
    std::vector<BodyRec*> found;
    std::vector<const std::vector<BodyRec*>*> knownLists; // in the order the records joined
    auto mark = [&](BodyRec* r) {
        if (r->scanRound == s.scanRound) return;
        r->scanRound = s.scanRound;
        moved.push_back(r);
    };
    for (const Ref<GameObject>& ref : changes.objects) {
        GameObject* root = ref.get();
        if (!root) continue;
        if (const std::vector<BodyRec*>* known = knownRecords(s, root)) {
            knownLists.push_back(known);
            continue;
        }
        found.clear();
        stack.push_back(root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (auto* r = static_cast<BodyRec*>(o->physicsRecord())) found.push_back(r);
            for (GameObject* c : o->transform().children()) stack.push_back(c);
        }
        for (BodyRec* r : found) mark(r);
        if (found.size() >= kSubtreeRecords) rememberRecords(s, root, found);
    }
    if (knownLists.size() == 1) {
        // One known subtree (the scrolling field) and what else moved: two lists in order, merged.
        const std::vector<BodyRec*>& known = *knownLists.front();
        sortByJoining(moved);
        std::size_t j = 0;
        for (BodyRec* r : known) {
            while (j < moved.size() && moved[j]->order < r->order) rescan(*moved[j++], defer);
            if (j < moved.size() && moved[j] == r) ++j;
            rescan(*r, defer);
        }
        while (j < moved.size()) rescan(*moved[j++], defer);
        return;
    }
    for (const std::vector<BodyRec*>* known : knownLists)
        for (BodyRec* r : *known) mark(r);
    if (moved.size() * 8 > s.recs.size()) {
        // Much of the world moved (a scrolling parent): the records' own order is cheaper than a sort.
        for (auto& up : s.recs)
            if (up->scanRound == s.scanRound) rescan(*up, defer);
        return;
    }
    sortByJoining(moved);
    for (BodyRec* r : moved) rescan(*r, defer);
}

namespace {

// Where the dynamic bodies of a step may go: for each, the layers it collides with and a box
// it cannot leave within the step (its fixtures' boxes, widened by twice what its speed, with
// what gravity and its pending force add, carries it in the step, and a margin for rebounds).
struct DynamicReach {
    uint32_t layers;
    b2AABB box;
};

std::vector<DynamicReach> dynamicReach(const State& s, float dt) {
    constexpr float kMargin = 1.0f;
    std::vector<DynamicReach> out;
    for (const BodyRec* r : s.rigids) {
        if (r->dead || !r->body || r->kind != Kind::Dynamic) continue;
        const b2Body* body = r->body;
        if (!body->GetFixtureList()) continue;
        b2AABB box = fixturesBox(body->GetFixtureList());
        float spin = std::abs(body->GetAngularVelocity()) * 0.5f * (box.upperBound - box.lowerBound).Length();
        // What the step's gravity and pending force add to the speed before it moves the body.
        const RigidState& rs = r->rigid->impl()->s;
        float pull = std::abs(body->GetGravityScale()) * s.gravity.length() +
                     (body->GetMass() > 0 ? rs.pendingForce.length() / body->GetMass() : 0.f);
        float grow = 2 * (body->GetLinearVelocity().Length() + spin + pull * dt) * dt + kMargin;
        box.lowerBound -= b2Vec2(grow, grow);
        box.upperBound += b2Vec2(grow, grow);
        out.push_back({s.matrix[static_cast<std::size_t>(r->layer)], box});
    }
    return out;
}

// Where a static body may be: where Box2D has it now (its fixtures' boxes) and where its
// transform puts it (the circle around those boxes there, turned any way).
b2AABB waitingBox(const BodyRec& r) {
    const b2Fixture* f = r.body->GetFixtureList();
    if (!f) {
        b2AABB none;
        none.lowerBound = r.pose.position;
        none.upperBound = r.pose.position;
        return none;
    }
    b2AABB old = fixturesBox(f);
    b2Vec2 offset = old.GetCenter() - r.bodyPosition;
    float radius = offset.Length() + old.GetExtents().Length();
    b2AABB now;
    now.lowerBound = r.pose.position - b2Vec2(radius, radius);
    now.upperBound = r.pose.position + b2Vec2(radius, radius);
    old.Combine(now);
    return old;
}

// Whether a static body may meet one of the step's dynamic bodies.
bool mayMeet(const BodyRec& r, const std::vector<DynamicReach>& reach) {
    uint32_t layerBit = 1u << r.layer;
    bool any = false;
    for (const DynamicReach& d : reach) any = any || (d.layers & layerBit);
    if (!any || !r.body->GetFixtureList()) return false;
    b2AABB box = waitingBox(r);
    for (const DynamicReach& d : reach)
        if ((d.layers & layerBit) && b2TestOverlap(d.box, box)) return true;
    return false;
}

// Whether any waiting static body may meet one of the step's dynamic bodies, by the box
// around them all (kept until one of them moves or leaves the list).
bool anyMayMeet(State& s, const std::vector<DynamicReach>& reach) {
    if (s.deferredBoxDirty) {
        bool first = true;
        for (const BodyRec* r : s.deferred) {
            if (!r->deferred || r->dead || !r->body || r->queryOnly) continue;
            b2AABB box = waitingBox(*r);
            if (first)
                s.deferredBox = box;
            else
                s.deferredBox.Combine(box);
            first = false;
        }
        if (first) s.deferredBox.lowerBound = s.deferredBox.upperBound = b2Vec2(1e30f, 1e30f);
        s.deferredBoxDirty = false;
    }
    for (const DynamicReach& d : reach)
        if (b2TestOverlap(d.box, s.deferredBox)) return true;
    return false;
}

// Places the records of `list` in the order they joined (the order the moves would have placed
// them in); with `reach`, only the static bodies that may meet a dynamic body of the coming
// step, the others waiting on in the list.
void placeListed(std::vector<BodyRec*>& list, const std::vector<DynamicReach>* reach) {
    std::size_t kept = 0;
    for (BodyRec* r : list) {
        if (!r->deferred) continue;
        bool placed = !r->dead && r->kind == Kind::Static && (r->body || r->queryOnly);
        if (reach && placed && (r->queryOnly || !mayMeet(*r, *reach))) {
            list[kept++] = r;
            continue;
        }
        r->deferred = false;
        if (placed) placeNow(*r, false);
    }
    list.resize(kept);
}

// Static bodies left behind by the moves: before a step (`reach`), those that may meet one of
// its dynamic bodies; before a query, all of them and the query tree's too.
void flushDeferred(State& s, const std::vector<DynamicReach>* reach) {
    if (!s.deferred.empty() && (!reach || anyMayMeet(s, *reach))) {
        if (!s.deferredSorted) sortByJoining(s.deferred);
        s.deferredSorted = true;
        std::size_t before = s.deferred.size();
        placeListed(s.deferred, reach);
        if (s.deferred.size() != before) s.deferredBoxDirty = true;
    }
    if (!reach && !s.deferredQuery.empty()) {
        sortByJoining(s.deferredQuery);
        placeListed(s.deferredQuery, nullptr);
    }
}

} // namespace

void placeWaiting(State& s, float stepSeconds) {
    if (stepSeconds > 0 && s.deferredNow) {
        std::vector<DynamicReach> reach = dynamicReach(s, stepSeconds);
        flushDeferred(s, &reach);
    } else {
        flushDeferred(s, nullptr);
    }
}

} // namespace engine::physics
