#include "engine/core/object.h"

#include <array>

// Under AddressSanitizer every object gets memory of its own, so that a use after destruction
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLORY_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORY_OBJECT_POOL 0
#endif
#endif
#ifndef QUILLORY_OBJECT_POOL
#define QUILLORY_OBJECT_POOL 1
#endif

namespace engine {

#if QUILLORY_OBJECT_POOL
namespace {
// Blocks in steps of kGrain bytes up to kLargest, cut from chunks of kChunk bytes; a freed block
// waits on its size's list for the next object of that size. Chunks are kept for the process:
// the next scene reuses them.
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kChunk = 64 * 1024;
struct FreeBlock {
    FreeBlock* next;
};
struct Pool {
    std::array<FreeBlock*, kLargest / kGrain + 1> free{};
    char* cursor = nullptr;
    std::size_t left = 0;
};
Pool& pool() {
    static Pool* p = new Pool; // never destroyed: objects alive at exit are freed after statics
    return *p;
}
} // namespace

void* poolAllocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    if (size == 0) size = 1; // a block of its own all the same
    std::size_t steps = (size + kGrain - 1) / kGrain;
    Pool& p = pool();
    if (FreeBlock* b = p.free[steps]) {
        p.free[steps] = b->next;
        return b;
    }
    std::size_t bytes = steps * kGrain;
    if (p.left < bytes) {
        p.cursor = static_cast<char*>(::operator new(kChunk));
        p.left = kChunk;
    }
    void* block = p.cursor;
    p.cursor += bytes;
    p.left -= bytes;
    return block;
}

void poolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) {
        ::operator delete(block, size);
        return;
    }
    std::size_t steps = (size + kGrain - 1) / kGrain;
    Pool& p = pool();
    p.free[steps] = new (block) FreeBlock{p.free[steps]};
}
#else
void* poolAllocate(std::size_t size) {
    return ::operator new(size);
}
void poolFree(void* block, std::size_t size) noexcept {
    ::operator delete(block, size);
}
#endif

Object::Object() {
    Handles::Table& t = Handles::table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Handles::Slot& s = t.slots[slot_];
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s.obj = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    Handles::Table& t = Handles::table();
    Handles::Slot& s = t.slots[slot_];
    s.obj = nullptr;
    t.free.push_back(slot_);
    --t.live;
}

} // namespace engine
