#pragma once
// Game objects, their transforms and their components.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Behaviour;
class GameObject;
class Scene;

// Position, rotation about z (degrees) and scale, relative to the parent.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRot_; }
    void setLocalRotation(float degrees);
    Vec2 localScale() const { return localScale_; }
    void setLocalScale(Vec2 s);

    Vec3 position() const;
    void setPosition(Vec3 p);
    float rotation() const;
    void setRotation(float degrees);
    Vec2 lossyScale() const;
    void translate(Vec3 d) { setPosition(position() + d); }

    Affine localToWorld() const;
    Affine worldToLocal() const { return localToWorld().inverse(); }
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldToLocal().apply(world); }
    // Turns a direction by the world rotation (no scale).
    Vec2 transformDirection(Vec2 d) const;

    Transform* parent() const;
    // worldPositionStays keeps the world position, rotation and scale.
    void setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t i) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // Child by name, or a path "a/b/c" below this transform; inactive children included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;

    // Grows whenever any transform in the process changes; lets systems skip work.
    static uint64_t epoch() { return epoch_; }
    static void touch() { ++epoch_; }
    // Grows whenever any object gains, loses or reorders children.
    static uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

    // The objects whose pose may have changed (their own or a parent's position, rotation,
    // scale or parent, their layer, or marked for destruction) since the physics world last
    // took the list; each object once. A list that grows past its bound is dropped and
    // reported as overflowed, and the taker then looks at everything.
    struct Changes {
        std::vector<Ref<GameObject>> objects;
        bool overflowed = false;
    };
    static Changes takeChanges();
    // Notes a change of this transform's subtree (what the setters do).
    void noteChange();
    // The epoch of the last change of this transform or of any of its parents: while it stays,
    // the world pose (position, rotation, scale) is the one it was.
    uint64_t poseChangedAt() const;

  private:
    friend class GameObject;
    friend class Scene;
    GameObject& owner_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec2 localScale_{1, 1};
    uint64_t notedAt_ = 0;   // the change list's round this object was put on, 0 when off it
    uint64_t changedAt_ = 0; // the epoch of its own last change
    static inline uint64_t epoch_ = 1;
    static inline uint64_t hierarchyEpoch_ = 1;
};

// Component lookup by type without a dynamic_cast per component: every concrete component
// class gets a small number when it is first added, and the answer to "is a component of
// class D a T, and where is its T part" is worked out once per (T, D) pair.
namespace detail {
uint32_t nextComponentClass();
template <class T> uint32_t componentClass() {
    static const uint32_t id = nextComponentClass();
    return id;
}
// The offset from a Component to its T part, or kNotA; kUnknown until asked.
inline constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
inline constexpr std::ptrdiff_t kUnknown = PTRDIFF_MIN + 1;
std::vector<std::ptrdiff_t>& castRow(uint32_t target); // stays where it is
template <class T> std::vector<std::ptrdiff_t>& castRowOf() {
    static std::vector<std::ptrdiff_t>& row = castRow(componentClass<T>());
    return row;
}
// The per-frame callbacks (bit 0 update, 1 fixedUpdate, 2 lateUpdate) that a behaviour class
// plainly leaves to Behaviour's empty default, known from its type: such a behaviour never
// joins those callbacks' lists. Where the type does not tell (an overloaded name, say), the
// default's first call still takes it off.
template <class T> constexpr unsigned defaultCallbacks() {
    unsigned mask = 0;
    if constexpr (requires { &T::update; })
        if constexpr (std::is_same_v<decltype(&T::update), void (Behaviour::*)()>) mask |= 1u;
    if constexpr (requires { &T::fixedUpdate; })
        if constexpr (std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>) mask |= 2u;
    if constexpr (requires { &T::lateUpdate; })
        if constexpr (std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>) mask |= 4u;
    return mask;
}
} // namespace detail

class Component : public Object {
  public:
    ~Component() override = default;
    // The class number of the concrete class (0 before the component is attached).
    uint32_t componentClass() const { return class_; }
    // A Behaviour (asBehaviour in behaviour.h gives it as one).
    bool isBehaviour() const { return behaviour_; }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // A component can be switched off on its own; callbacks other than creation and
    // destruction only run while it is on and its object is active.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  protected:
    bool attached() const { return owner_ != nullptr; }

  private:
    friend class GameObject;
    friend class Scene;
    void setLive(bool on);
    GameObject* owner_ = nullptr;
    uint32_t class_ = 0;
    bool behaviour_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // onEnable ran without a matching onDisable
};

namespace detail {
// The component of concrete class cls as a T, or null, found from cls alone: the component's
// memory is read only when the class is not known (0).
template <class T> T* castByClass(Component* c, uint32_t cls) {
    if (cls == 0) return dynamic_cast<T*>(c);
    auto& row = castRowOf<T>();
    if (row.size() <= cls) row.resize(cls + 1, kUnknown);
    std::ptrdiff_t off = row[cls];
    if (off == kUnknown) {
        T* t = dynamic_cast<T*>(c);
        off = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
        row[cls] = off;
    }
    return off == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
}
} // namespace detail

// The component as a T, or null: dynamic_cast, remembered per concrete class.
template <class T> T* componentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        return c ? detail::castByClass<T>(c, c->componentClass()) : nullptr;
    }
}
template <class T> const T* componentCast(const Component* c) {
    return componentCast<T>(const_cast<Component*>(c));
}

class GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) {
        if (t == tag_) return;
        tag_ = std::move(t);
        ++tagEpoch_;
    }
    // Grows whenever any object's tag changes.
    static uint64_t tagEpoch() { return tagEpoch_; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool on);
    // Marked for destruction: still in lookups until the end of the frame, gone from queries.
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... A> T* addComponent(A&&... args) {
        return addComponentSwitched<T>(true, std::forward<A>(args)...);
    }
    // As addComponent, for a component that starts switched off: it wakes with its object, and
    // its onEnable waits for setEnabled(true).
    template <class T, class... A> T* addDisabledComponent(A&&... args) {
        return addComponentSwitched<T>(false, std::forward<A>(args)...);
    }
    template <class T> T* getComponent() const {
        const std::size_t n = components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = components_[i].get();
            if constexpr (std::is_same_v<T, Component>) {
                return c;
            } else {
                uint32_t cls = i < kKnownClasses ? classes_[i] : c->componentClass();
                if (T* t = detail::castByClass<T>(c, cls)) return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (GameObject* ch : transform_.children())
            if (includeInactive || ch->activeSelf())
                if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }
    // Removes a component now (its onDisable and onDestroy run first).
    void removeComponent(Component* c);

    GameObject* findChild(std::string_view path) const {
        Transform* t = transform_.find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // "Root/child/grandchild" from the scene root.
    std::string path() const;

    // The physics module's record of this object (its body), or null; only that module
    // reads it.
    void* physicsRecord() const { return physicsRecord_; }
    void setPhysicsRecord(void* rec) { physicsRecord_ = rec; }

  private:
    friend class Scene;
    friend class Transform;
    template <class T, class... A> T* addComponentSwitched(bool on, A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->class_ = detail::componentClass<T>();
        static_cast<Component*>(raw)->enabled_ = on;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            static_cast<Component*>(raw)->behaviour_ = true;
            constexpr unsigned skips = detail::defaultCallbacks<T>();
            if constexpr (skips != 0) skipCallbacks(raw, skips);
        }
        attach(std::move(c));
        return raw;
    }
    void attach(std::unique_ptr<Component> c);
    static void skipCallbacks(Behaviour* b, unsigned mask);
    void propagateActive(bool wasActive);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    Transform transform_;
    ComponentList components_;
    // The class numbers of the first components, in their order, so that a lookup by type
    // reads none of the components it passes over.
    static constexpr std::size_t kKnownClasses = 8;
    std::array<uint32_t, kKnownClasses> classes_{};
    void noteClasses(std::size_t from);
    void* physicsRecord_ = nullptr;
    static inline uint64_t tagEpoch_ = 1;
};

} // namespace engine
