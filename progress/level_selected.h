#pragma once
// The level map's "a level was picked" event. The map raises it with the level number;
// the game-scene inventory listens while it is enabled.
#include <functional>
#include <map>

namespace progress {

class LevelSelected {
  public:
    using Handler = std::function<void(int level)>;
    static int subscribe(Handler h) {
        int id = ++nextId();
        handlers()[id] = std::move(h);
        return id;
    }
    static void unsubscribe(int id) { handlers().erase(id); }
    static void raise(int level) {
        auto copy = handlers(); // a handler may unsubscribe
        for (auto& [id, h] : copy)
            if (h) h(level);
    }
    static std::size_t listeners() { return handlers().size(); }

  private:
    static std::map<int, Handler>& handlers() {
        static std::map<int, Handler> h;
        return h;
    }
    static int& nextId() {
        static int n = 0;
        return n;
    }
};

} // namespace progress
