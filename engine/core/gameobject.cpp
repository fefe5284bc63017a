/*
 * Implements the transform tree, the component life cycle and the spreading of active state
 * through a hierarchy. Transform stores only local values, so world values are worked out by
 * walking the parents on each call, and the local setters end in noteChange, which feeds one
 * process-wide list of changed objects. setActive and setParent read the effective active state
 * before they change anything and hand it to propagateActive, which runs awake, onEnable or
 * onDisable where that state flipped. setEnabled and attach apply the same order to a single
 * component: awake once, then live, then onEnable.
 */
#include "engine/core/gameobject.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
// Numbers start at 1 because 0 means the class is not known, which castByClass answers with a
// plain dynamic_cast.
uint32_t nextComponentClass() {
    static uint32_t next = 0;
    return ++next;
}
// Rows are held through pointers so that growing the outer vector leaves each row in place:
// castRowOf keeps the returned reference in a static. Asking for target 3 first creates rows 0 to
// 3.
std::vector<std::ptrdiff_t>& castRow(uint32_t target) {
    static std::vector<std::unique_ptr<std::vector<std::ptrdiff_t>>> rows;
    while (rows.size() <= target) rows.push_back(std::make_unique<std::vector<std::ptrdiff_t>>());
    return *rows[target];
}
} // namespace detail

// ---- Transform ----

namespace {
constexpr std::size_t kMaxChanges = 1 << 14;
struct ChangeList {
    Transform::Changes pending;
    uint64_t round = 1; // grows at every take, so marks of earlier rounds read as off the list
};
ChangeList& changeList() {
    static ChangeList c;
    return c;
}
} // namespace

// The epoch moves first so that changedAt_ gets a fresh value. Both are updated before the early
// return, so poseChangedAt stays right for an object already on the list or after an overflow.
void Transform::noteChange() {
    touch();
    changedAt_ = epoch_;
    ChangeList& c = changeList();
    if (notedAt_ == c.round || c.pending.overflowed) return;
    // The 16385th distinct object since the last take tips the list over; from then on nothing is
    // added until takeChanges resets it.
    if (c.pending.objects.size() >= kMaxChanges) {
        c.pending.objects.clear();
        c.pending.overflowed = true;
        return;
    }
    notedAt_ = c.round;
    c.pending.objects.emplace_back(&owner_);
}

// Setters stamp only the transform they change, not its descendants, so the newest stamp on the
// way to the root is the answer: 5 here under a parent stamped 9 gives 9.
uint64_t Transform::poseChangedAt() const {
    uint64_t at = changedAt_;
    for (const GameObject* p = parent_; p; p = p->transform_.parent_)
        if (p->transform_.changedAt_ > at) at = p->transform_.changedAt_;
    return at;
}

Transform::Changes Transform::takeChanges() {
    ChangeList& c = changeList();
    Changes out = std::move(c.pending);
    // Moving a bool only copies it, so without this reset overflowed would stay set and noteChange
    // would list nothing more.
    c.pending = {};
    ++c.round;
    return out;
}

void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    noteChange();
}
void Transform::setLocalRotation(float degrees) {
    localRot_ = degrees;
    noteChange();
}
void Transform::setLocalScale(Vec2 s) {
    localScale_ = s;
    noteChange();
}

// Each parent's matrix goes on the left, so a point passes through this transform first and the
// root last.
Affine Transform::localToWorld() const {
    Affine m = Affine::trs(localPos_.xy(), localRot_, localScale_);
    for (const GameObject* p = parent_; p; p = p->transform_.parent_)
        m = Affine::trs(p->transform_.localPos_.xy(), p->transform_.localRot_, p->transform_.localScale_) * m;
    return m;
}

Vec3 Transform::position() const {
    Affine m = localToWorld();
    float z = 0;
    for (const Transform* t = this; t; t = t->parent()) z += t->localPos_.z;
    return {m.tx, m.ty, z};
}

// Under a parent the world point is taken into the parent's space, while z is a plain difference:
// world z 5 under a parent at z 2 stores 3.
void Transform::setPosition(Vec3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    const Transform& pt = parent_->transform_;
    Vec2 local = pt.worldToLocal().apply(p.xy());
    setLocalPosition({local.x, local.y, p.z - pt.position().z});
}

float Transform::rotation() const {
    float r = 0;
    for (const Transform* t = this; t; t = t->parent()) r += t->localRot_;
    return r;
}

void Transform::setRotation(float degrees) {
    setLocalRotation(parent_ ? degrees - parent_->transform_.rotation() : degrees);
}

// Multiplies per axis and ignores rotation, so it cannot express the skew of a turned child under
// an unevenly scaled parent.
Vec2 Transform::lossyScale() const {
    Vec2 s{1, 1};
    for (const Transform* t = this; t; t = t->parent()) s = {s.x * t->localScale_.x, s.y * t->localScale_.y};
    return s;
}

Vec2 Transform::transformDirection(Vec2 d) const {
    float r = rotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * d.x - s * d.y, s * d.x + c * d.y};
}

Transform* Transform::parent() const {
    return parent_ ? &parent_->transform_ : nullptr;
}

// World values are read while the old parent is still linked and written back after the new one
// is, because setPosition and setRotation convert through parent_. A null parent makes the object
// a root.
void Transform::setParent(Transform* parent, bool worldPositionStays) {
    GameObject* np = parent ? &parent->owner_ : nullptr;
    if (np == parent_ || np == &owner_) return;
    if (parent && parent->isChildOf(*this)) return; // would make a cycle
    bool wasActive = owner_.activeInHierarchy();
    Vec3 wp = position();
    float wr = rotation();
    Vec2 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    }
    parent_ = np;
    if (np) np->transform_.children_.push_back(&owner_);
    ++hierarchyEpoch_;
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec2 ps = np ? np->transform_.lossyScale() : Vec2{1, 1};
        // World scale 2 under a parent scale of 4 stores 0.5. Where the parent's scale is 0 there
        // is nothing to divide by, so the old world scale becomes the local one.
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y});
    }
    // Without worldPositionStays no setter has run, yet the new parent may have moved the object.
    noteChange();
    owner_.propagateActive(wasActive);
}

Transform& Transform::child(std::size_t i) const {
    return children_.at(i)->transform_;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->transform_.children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), &owner_) - sib.begin());
}

// The object leaves the list before the index is clamped, so the large index of setAsLastSibling
// lands at the end: moving A to 2 in A, B, C gives B, C, A. Order does not alter a pose, so the
// epoch moves without listing the object.
void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &owner_), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, &owner_);
    ++hierarchyEpoch_;
    touch();
}

// Takes the first match at each level and never backtracks: if two children are called "a" and
// only the second has a "b", "a/b" gives null. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (GameObject* c : cur->children_)
            if (!c->pendingDestroy() && c->name() == part) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

// ---- Component ----

void Component::setLive(bool on) {
    // Callers do this before onEnable or onDisable, so a nested setEnabled inside those callbacks
    // already sees the new state.
    live_ = on;
    if (owner_) owner_->scene().liveChanged(this);
}

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

// On an inactive object only the flag is stored; propagateActive acts on it once the object
// becomes active.
void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->activeInHierarchy() || owner_->pendingDestroy()) return;
    if (on) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // Checked again because awake may have switched the component off, or off and on, which
        // already made it live.
        if (enabled_ && !live_) {
            setLive(true);
            onEnable();
            owner_->scene().enlist(this);
        }
    } else if (live_) {
        setLive(false);
        onDisable();
    }
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    layer_ = std::clamp(layer, 0, 31);
    transform_.noteChange();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->transform_.parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    bool was = activeInHierarchy();
    activeSelf_ = on;
    propagateActive(was);
}

// The whole walk is collected before the first callback, so callbacks may rearrange the tree
// without disturbing it.
void GameObject::propagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    // Pre-order walk over the objects whose effective state changed with this one.
    std::vector<GameObject*> stack{this};
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A child switched off itself was inactive before and still is, so its subtree is left
        // out. The starting object is exempt, since setActive(false) has just cleared its own
        // flag.
        if (o != this && !o->activeSelf_) continue;
        order.push_back(o);
        // Pushed in reverse so that the first child is popped first.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back(*it);
    }
    // Callbacks may destroy objects further down the order; a Ref lets the loop notice that
    // instead of following a dead pointer.
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    for (auto& ref : refs) {
        GameObject* o = ref.get();
        if (!o || o->pendingDestroy_) continue;
        // Components may be added by the callbacks; walk by index.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (now) {
                // An earlier callback may have switched the object off again, and then the
                // remaining components must not wake.
                if (!o->activeInHierarchy()) break;
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->awake();
                }
                if (c->enabled_ && !c->live_ && o->activeInHierarchy()) {
                    c->setLive(true);
                    c->onEnable();
                    scene_.enlist(c);
                }
            } else {
                if (auto* b = asBehaviour(c)) b->stopAllCoroutines();
                if (c->live_) {
                    c->setLive(false);
                    c->onDisable();
                }
            }
        }
    }
}

// Owner, list entry and class number are in place before awake, so awake can already look up this
// component. On an inactive object awake waits for propagateActive.
void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (components_.empty()) components_.reserve(8); // one allocation for most objects
    components_.push_back(std::move(c));
    noteClasses(components_.size() - 1);
    scene_.enlist(raw);
    if (activeInHierarchy() && !pendingDestroy_) {
        raw->awoken_ = true;
        raw->awake();
        if (raw->enabled_ && !raw->live_ && activeInHierarchy() && !pendingDestroy_) {
            raw->setLive(true);
            raw->onEnable();
        }
    }
}

void GameObject::skipCallbacks(Behaviour* b, unsigned mask) {
    static_assert(Behaviour::kUpdate == 0 && Behaviour::kFixedUpdate == 1 && Behaviour::kLateUpdate == 2);
    for (int k = 0; k < Behaviour::kCallbacks; ++k)
        if (mask & (1u << k)) b->skips_[k] = true;
}

// Frees the component, so c must not be used afterwards. onDestroy runs only if awake did.
void GameObject::removeComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    if (auto* b = asBehaviour(c)) b->stopAllCoroutines();
    if (c->live_) {
        c->setLive(false);
        c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    scene_.delist(c);
    // The callbacks may have changed the list.
    it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != components_.end())
        noteClasses(static_cast<std::size_t>(components_.erase(it) - components_.begin()));
}

// Erasing shifts later components down, so the numbers from that position on are rewritten. Old
// numbers past the end do no harm, as getComponent stops at the component count.
void GameObject::noteClasses(std::size_t from) {
    for (std::size_t i = from; i < std::min(components_.size(), kKnownClasses); ++i)
        classes_[i] = components_[i]->componentClass();
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = transform_.parent_; o; o = o->transform_.parent_) p = o->name_ + "/" + p;
    return p;
}

} // namespace engine
