#pragma once
// Pointer, key and gamepad input, from the window's events, a script or a replay. Positions are
// in canvas pixels of the 720 × 1280 reference screen, origin top-left, y down.
#include <cstdint>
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

// The keys and gamepad buttons the game knows, each as itself (a recording keeps which one it
// was). Shift only matters with Tab (Shift+Tab goes back).
enum class Key : uint8_t {
    Left,
    Right,
    Up,
    Down,
    Enter,
    Space,
    Tab,
    Escape,
    PageUp,
    PageDown,
    Shift,
    PadA,
    PadB,
    PadX,
    PadY,
    PadLeft,
    PadRight,
    PadUp,
    PadDown,
    PadLeftShoulder,
    PadRightShoulder,
    F5, // a tool's own key (the level editor's Play)
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);
// "left", "pageup", "pad-a" ... as scripts and recordings write them.
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

// What reaches the game from outside: pointer, keys and pad buttons, the pad's stick (its x and
// y in `position`), the back key of the platform, going to the background and coming back,
// focus. Recordings listen to these to play a run again.
struct OutsideEvent {
    enum class Kind {
        Down,
        Move,
        Up,
        Back,
        Pause,
        Resume,
        FocusLost,
        FocusGained,
        KeyDown,
        KeyUp,
        Stick
    } kind;
    Vec2 position{};
    Key key = Key::Count;
};

class Input {
  public:
    static constexpr float kScreenWidth = 720;
    static constexpr float kScreenHeight = 1280;

    // Queued events are applied at the start of the next frame, in order.
    static void push(PointerEvent e);
    // The platform's own back key (Android's); Escape and the pad's B are keys that mean back.
    static void pushBack();
    static void beginFrame();
    static void reset();

    // Pointer events the game makes itself inside a frame (keyboard aiming drives the shot
    // through the pointer's path): applied like the others, but no outside input, so they are
    // not recorded (a replay makes them again).
    static void pushOwn(PointerEvent e);

    // As the game sees them: a press the UI took is invisible here until it ends.
    static bool pointerDown();
    static bool pointerUp();
    static bool pointerHeld();
    static Vec2 pointerPosition();
    // Escape, the pad's B or the platform's back key went down this frame (and the UI did not
    // take it).
    static bool backPressed();

    // As they came, whoever takes them.
    static bool rawPointerDown();
    static bool rawPointerUp();
    static bool rawPointerHeld();
    // The pointer moved this frame by outside input (a hovering mouse, a drag).
    static bool pointerMoved();
    // This frame's press came from outside input (a mouse, a finger, a script), not from the game.
    static bool pointerPressedOutside();

    // The UI calls this when a press lands on one of its elements.
    static void claimPointer();
    static bool pointerClaimed();

    // Keys and pad buttons, applied at the next frame like the pointer. A press and its release
    // in the same frame still count as a press.
    static void pushKey(Key k, bool down);
    static bool keyHeld(Key k);
    static bool keyPressed(Key k); // went down this frame and nobody took it
    // Takes this frame's press of a key, so that what runs later does not act on it too (a
    // focused button pressed with Enter does not also fire a shot).
    static void claimKey(Key k);
    // The UI has the keys this frame (a window or the head-up display is in focus): what plays
    // with held keys leaves them alone.
    static void takeKeys();
    static bool keysTaken();

    // The gamepad's left stick, each axis -1 to 1 (x right, y down); small values count as none.
    static void setStick(float x, float y = 0);
    static Vec2 stick();

    // What the level plays with besides the pointer: turning the aim left and right (arrow keys,
    // the pad's left and right), shooting (Space, Enter, A) and the swap (Tab, X).
    enum class Control { Left, Right, Shoot, Swap };
    // Presses or releases the control's first key (tests).
    static void pushControl(Control c, bool down);
    static bool controlHeld(Control c);
    static bool controlPressed(Control c); // went down this frame and nobody took it
    // How the aim is being turned this frame: -1 (left) to 1 (right), keys and stick together.
    static float turn();

    // Hears every outside event as it arrives (the engine reports pause and focus here too).
    static inline std::function<void(const OutsideEvent&)> listener;

    // Finds the screen position of a UI object by name ("tap NAME" in scripts).
    static inline std::function<std::optional<Vec2>(std::string_view)> locateByName;
};

} // namespace engine
