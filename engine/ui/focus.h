#pragma once
// The key focus: every window and page can be played without a pointer.
//
// The buttons in focus's reach are the ones a tap on their centre would click now (so a modal
// window's shade keeps the focus inside the window on top). The arrow keys, the pad's cross
// and its stick move the focus to the nearest button that way, Tab and Shift+Tab go through
// them in reading order, and Enter, Space or the pad's A presses the one in focus. Escape and B
// stay the back key and are left to the game.
//
// A window or page names the button it opens with, in one line:
//
//   ui::Focus::startsWith(playButton);
//
// When such a button comes into reach (its window opened), it takes the focus; when the button
// in focus goes out of reach (its window closed), the focus goes back to where it was before.
// The ring is drawn once keys are used, and follows the mouse over the buttons. When nothing is
// in reach (a level being played) the keys are left to the game; buttons kept aside (the
// level's head-up display) are reached with Up.
#include <string>

#include "engine/core/gameobject.h"

namespace engine {
class DrawList;
}

namespace engine::ui {

class Focus {
  public:
    static constexpr float kRepeatDelay = 0.4f;  // seconds a direction is held before it repeats
    static constexpr float kRepeatEvery = 0.12f; // then once in this many seconds
    static constexpr float kStickPush = 0.5f;    // the stick's lean that counts as a direction
    // While the keys are not in use and neither they nor the pointer ask anything, the buttons in
    // reach are looked at once in this many frames (the walk over the interface is not free;
    // the first key pressed looks at once).
    static constexpr unsigned kQuietLookEvery = 8;

    // Marks the button (an object with a ui::Button) that its window or page opens with.
    static void startsWith(GameObject* button);

    // Keeps every button under an object out of the focus's reach (a level's head-up display,
    // whose keys belong to the game).
    static void keepOut(GameObject* root);

    // Keeps every button under an object aside: out of reach until Up (or the pad's up) is
    // pressed while nothing else is (a level's head-up display, while the arrows aim). There
    // the keys move between them; Escape or B, or moving up or down past the last of them,
    // gives the keys back.
    static void keepAside(GameObject* root);

    // The object in focus, or null; whether the ring shows.
    static GameObject* current();
    static bool shown();

    // One frame of key focus (in the UI's input hook, after the pointer).
    static void step();
    // The ring around the button in focus, over everything else.
    static void drawRing(DrawList& list);
    // {"name", "path", "shown"} of the object in focus, or null (the dump's "focus").
    static std::string report();
    // Forgets the focus (scene changes do this by themselves, keeping whether keys are in use).
    static void forget();
    static void reset();
};

} // namespace engine::ui
