#pragma once
// Input scripts for headless runs, one event a line:
//   at SECONDS down X Y | at SECONDS move X Y | at SECONDS up X Y   (canvas pixels, top-left origin)
//   at SECONDS tap NAME                                            (press and release on a UI object)
//   at SECONDS key NAME                                            (a press: down, up a frame later)
//   at SECONDS keydown NAME | at SECONDS keyup NAME                 (a key held and let go)
//     NAME: left right up down enter space tab escape pageup pagedown shift, or a pad button
//     pad-a pad-b pad-x pad-y pad-left pad-right pad-up pad-down pad-l pad-r
// Blank lines and lines starting with # are skipped.
#include <string>
#include <variant>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/math.h"

namespace app {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, Key, KeyDown, KeyUp } kind;
    double at = 0;
    engine::Vec2 position;
    std::string name;
    engine::Key key = engine::Key::Count;
};

// Events in time order (stable for equal times); a string is the error with its line number.
std::variant<std::vector<ScriptEvent>, std::string> parseScript(const std::string& text);

// Feeds a script into the engine's input frame by frame.
class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Queues every event due by the time the next frame will have (frameTime).
    void deliver(double frameTime);
    bool finished() const { return next_ >= events_.size() && pendingUp_.empty() && pendingKeyUp_.empty(); }
    // Set when an event could not be carried out (a tap on a name no UI object has): the run
    // stops there.
    const std::string& error() const { return error_; }

  private:
    std::vector<ScriptEvent> events_;
    std::size_t next_ = 0;
    std::vector<engine::Vec2> pendingUp_;   // a tap's release goes in the frame after its press
    std::vector<engine::Key> pendingKeyUp_; // and so does a key press's
    std::string error_;
};

} // namespace app
