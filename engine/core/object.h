#pragma once
// Every engine object (game objects and their components) has a slot in one process-wide
// handle table. A Ref<T> names a slot and the generation it was taken at, so a handle to a
// destroyed object reads as null instead of dangling.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace engine {

// Blocks kept for reuse by size, for the engine's many small, short-lived pieces (objects,
// components, their lists). Main thread only, like the handle table.
void* poolAllocate(std::size_t bytes);
void poolFree(void* block, std::size_t bytes) noexcept;

// A standard allocator on those blocks.
template <class T> struct PoolAllocator {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    using value_type = T;
    PoolAllocator() = default;
    template <class U> PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
    template <class U> bool operator==(const PoolAllocator<U>&) const { return true; }
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

    // Game objects and components come from the pool: a scene makes and drops thousands of
    // them at once.
    static void* operator new(std::size_t size) { return poolAllocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { poolFree(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

  private:
    uint32_t slot_;
    uint32_t generation_;
};

// The table behind the handles.
class Handles {
  public:
    static Object* resolve(uint32_t slot, uint32_t generation) {
        const Table& t = table();
        if (slot >= t.slots.size()) return nullptr;
        const Slot& s = t.slots[slot];
        return s.generation == generation ? s.obj : nullptr;
    }
    static std::size_t live() { return table().live; }

  private:
    friend class Object;
    struct Slot {
        Object* obj = nullptr;
        uint32_t generation = 0;
    };
    struct Table {
        std::vector<Slot> slots{Slot{}}; // slot 0 is never used
        std::vector<uint32_t> free;
        std::size_t live = 0;
    };
    // Never destroyed: objects still alive at exit deregister after static destructors ran.
    static Table& table() {
        static Table* t = new Table;
        return *t;
    }
};

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* obj) {
        if (obj) {
            slot_ = obj->slot();
            gen_ = obj->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : slot_(other.rawSlot()), gen_(other.rawGeneration()) {}

    T* get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(Handles::resolve(slot_, gen_));
    }
    // Reaching through a handle to a destroyed object is a bug: debug builds stop there.
    T* operator->() const {
        T* p = get();
        assert(p && "a handle to a destroyed object was dereferenced");
        return p;
    }
    T& operator*() const {
        T* p = get();
        assert(p && "a handle to a destroyed object was dereferenced");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { slot_ = gen_ = 0; }

    // Two handles are equal when they name the same slot and generation; a dead handle
    // equals null.
    friend bool operator==(const Ref& a, const Ref& b) {
        T* pa = a.get();
        T* pb = b.get();
        return pa == pb;
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    uint32_t rawSlot() const { return slot_; }
    uint32_t rawGeneration() const { return gen_; }

  private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0; // 0 never names a live object
};

} // namespace engine
