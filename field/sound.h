#pragma once
// Sound effects of the field, by clip name ("swish_0", "burst", "combo_3", "creak" …). The
// scene that owns the sound bank sets the player; without one, sounds are silent.
#include <functional>
#include <string_view>

namespace field {

class Sound {
  public:
    static inline std::function<void(std::string_view clip)> player;
    static void play(std::string_view clip) {
        if (player) player(clip);
    }
};

} // namespace field
