#pragma once
#include <cstdint>

namespace engine {

// The clocks of the frame loop. Game time advances by the frame's delta; physics runs on a
// fixed step. `realtime` is the wall clock since start (the virtual clock when headless).
struct Time {
    static inline double time = 0;
    static inline float deltaTime = 0;
    static inline double fixedTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline double realtime = 0;
    static inline int64_t frameCount = 0;
    static void reset() {
        time = fixedTime = realtime = 0;
        deltaTime = 0;
        frameCount = 0;
    }
};

} // namespace engine
