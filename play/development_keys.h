#pragma once
// Shortcuts for trying levels out, added to the game scene only in development builds
// (QUILLORY_DEVELOPMENT): holding W wins the level, L loses it (no moves left), D bursts
// every field ball and M leaves one move.
#include <functional>

#include "engine/core/behaviour.h"

namespace play {

class DevelopmentKeys : public engine::Behaviour {
  public:
    // Whether a letter key ('W', 'L', 'D', 'M') is held; reads the keyboard unless set.
    static inline std::function<bool(char key)> keyHeld;
    static bool keyboardHeld(char key);

    void update() override;
};

} // namespace play
