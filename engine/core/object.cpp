#include "engine/core/object.h"

namespace engine {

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
