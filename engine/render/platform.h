#pragma once
// The desktop platform: SDL start-up, window events into the engine's input, frame pacing.
namespace engine {

class Platform {
  public:
    // Headless runs use SDL's dummy video and audio drivers and never touch a display.
    [[nodiscard]] static bool init(bool headless);
    static void shutdown();
    // Turns the window's events into input, pause and focus; false once the player quits.
    static bool pumpEvents();
    // Seconds on a steady clock.
    static double now();
    // Sleeps what is left of a frame that started at frameStart, so the game never burns
    // a whole core when vsync is not available.
    static void waitForNextFrame(double frameStart, double frameSeconds = 1.0 / 60.0);
};

} // namespace engine
