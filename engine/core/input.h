#pragma once
// Pointer and back-key input, from the window's events or from a script. Positions are in
// canvas pixels of the 720 × 1280 reference screen, origin top-left, y down.
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    Vec2 position;
};

// What reaches the game from outside: pointer, back key, going to the background and coming
// back, focus. Recordings listen to these to play a run again.
struct OutsideEvent {
    enum class Kind { Down, Move, Up, Back, Pause, Resume, FocusLost, FocusGained } kind;
    Vec2 position{};
};

class Input {
  public:
    static constexpr float kScreenWidth = 720;
    static constexpr float kScreenHeight = 1280;

    // Queued events are applied at the start of the next frame, in order.
    static void push(PointerEvent e);
    static void pushBack();
    static void beginFrame();
    static void reset();

    // As the game sees them: a press the UI took is invisible here until it ends.
    static bool pointerDown();
    static bool pointerUp();
    static bool pointerHeld();
    static Vec2 pointerPosition();
    static bool backPressed();

    // As they came, whoever takes them.
    static bool rawPointerDown();
    static bool rawPointerUp();
    static bool rawPointerHeld();

    // The UI calls this when a press lands on one of its elements.
    static void claimPointer();
    static bool pointerClaimed();

    // Keys and gamepad buttons the game plays with besides the pointer: turning the aim left and
    // right (arrow keys, the pad's left and right), shooting (Space, Enter, A) and the swap
    // (Tab, X). The back key (Escape, B) is pushBack(). Applied at the next frame, like the
    // pointer.
    enum class Control { Left, Right, Shoot, Swap };
    static void pushControl(Control c, bool down);
    // The gamepad's left stick across, -1 (left) to 1 (right); small values count as none.
    static void setStick(float x);
    static bool controlHeld(Control c);
    static bool controlPressed(Control c); // went down this frame
    // How the aim is being turned this frame: -1 (left) to 1 (right), keys and stick together.
    static float turn();

    // Hears every outside event as it arrives (the engine reports pause and focus here too).
    static inline std::function<void(const OutsideEvent&)> listener;

    // Finds the screen position of a UI object by name ("tap NAME" in scripts).
    static inline std::function<std::optional<Vec2>(std::string_view)> locateByName;
};

} // namespace engine
