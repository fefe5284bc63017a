#pragma once
// A list of callbacks (a button's click listeners, a scroll view's drag events). Callbacks
// added or removed while the list runs take effect from the next call.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args> class Event {
  public:
    using Id = uint64_t;
    Id add(std::function<void(Args...)> fn) {
        entries_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    void remove(Id id) {
        std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

  private:
    struct Entry {
        Id id;
        std::function<void(Args...)> fn;
    };
    std::vector<Entry> entries_;
    Id lastId_ = 0;
};

} // namespace engine::ui
