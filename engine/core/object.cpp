#include "engine/core/object.h"

namespace engine {
namespace {
struct Slot {
    Object* obj = nullptr;
    uint32_t generation = 0;
};
struct Table {
    std::vector<Slot> slots{Slot{}}; // slot 0 is never used
    std::vector<uint32_t> free;
    std::size_t live = 0;
};
Table& table() {
    static Table t;
    return t;
}
} // namespace

Object::Object() {
    Table& t = table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[slot_];
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s.obj = this;
    generation_ = s.generation;
    ++t.live;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[slot_];
    s.obj = nullptr;
    t.free.push_back(slot_);
    --t.live;
}

Object* Handles::resolve(uint32_t slot, uint32_t generation) {
    Table& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.obj : nullptr;
}

std::size_t Handles::live() {
    return table().live;
}

} // namespace engine
