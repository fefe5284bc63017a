/*
 * Turns a text of timed input lines into events sorted by time, then feeds them to the engine's
 * Input as their time comes. parseScript gives either the whole list or the first mistake with its
 * line number. ScriptPlayer::deliver walks the list with a cursor that only moves forward, and
 * keeps the releases owed by taps and key presses until its next call.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/recorder.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/report.h"

namespace app {

std::variant<std::vector<ScriptEvent>, std::string> parseScript(const std::string& text) {
    std::vector<ScriptEvent> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Otherwise a file with CRLF line ends would leave the carriage return in a tap's name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string at;
        if (!(ls >> at) || at[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            return "script line " + std::to_string(number) + ": " + why;
        };
        ScriptEvent e{};
        std::string verb;
        // A NaN would break the ordering the sort below relies on, and an infinite time would
        // never come due.
        if (at != "at" || !(ls >> e.at) || !std::isfinite(e.at) || e.at < 0)
            return fail("expected \"at SECONDS ...\"");
        if (!(ls >> verb)) return fail("missing event after the time");
        if (verb == "down" || verb == "move" || verb == "up") {
            e.kind = verb == "down"   ? ScriptEvent::Kind::Down
                     : verb == "move" ? ScriptEvent::Kind::Move
                                      : ScriptEvent::Kind::Up;
            if (!(ls >> e.position.x >> e.position.y)) return fail(verb + " needs X and Y");
        } else if (verb == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            // The name is the rest of the line, so it may contain spaces; trailing ones count too.
            std::getline(ls >> std::ws, e.name);
            if (e.name.empty()) return fail("tap needs the name of a UI object");
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            e.kind = verb == "key"       ? ScriptEvent::Kind::Key
                     : verb == "keydown" ? ScriptEvent::Kind::KeyDown
                                         : ScriptEvent::Kind::KeyUp;
            std::string name;
            if (!(ls >> name)) return fail(verb + " needs the name of a key");
            auto key = engine::keyFromName(name);
            if (!key)
                return fail(
                    "unknown key \"" + engine::escapeControls(name) +
                    "\" (left, right, up, down, enter, space, tab, escape, pageup, pagedown, shift, "
                    "pad-a, pad-b, pad-x, pad-y, pad-left, pad-right, pad-up, pad-down, pad-l, pad-r)");
            e.key = *key;
        } else {
            return fail("unknown event \"" + engine::quoteInput(verb) + "\"");
        }
        std::string extra;
        if (e.kind != ScriptEvent::Kind::Tap && (ls >> extra))
            return fail("unexpected \"" + engine::quoteInput(extra) + "\"");
        out.push_back(std::move(e));
    }
    // Stable, so events with equal times keep the order they were written in: a down and an up
    // both at 1.5 stay a press, then a release.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return out;
}

void ScriptPlayer::deliver(double frameTime) {
    using engine::Input;
    using engine::PointerEvent;
    // Releases go first and a call later than their press, so the last tap or key needs one more
    // call even when no events are left.
    for (auto& p : pendingUp_) Input::push({PointerEvent::Kind::Up, p});
    pendingUp_.clear();
    for (engine::Key k : pendingKeyUp_) Input::pushKey(k, false);
    pendingKeyUp_.clear();
    // The margin absorbs rounding: ten steps of 0.1 add up to slightly less than 1, yet an event
    // at 1 still plays on that frame. A long frame delivers several events at once.
    while (next_ < events_.size() && events_[next_].at <= frameTime + 1e-9) {
        const ScriptEvent& e = events_[next_++];
        switch (e.kind) {
        case ScriptEvent::Kind::Down:
            Input::push({PointerEvent::Kind::Down, e.position});
            break;
        case ScriptEvent::Kind::Move:
            Input::push({PointerEvent::Kind::Move, e.position});
            break;
        case ScriptEvent::Kind::Up:
            Input::push({PointerEvent::Kind::Up, e.position});
            break;
        case ScriptEvent::Kind::Key:
            Input::pushKey(e.key, true);
            pendingKeyUp_.push_back(e.key);
            break;
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp:
            Input::pushKey(e.key, e.kind == ScriptEvent::Kind::KeyDown);
            break;
        case ScriptEvent::Kind::Tap: {
            std::optional<engine::Vec2> at;
            // Looked up when the tap is due, so the object need not exist earlier.
            if (Input::locateByName) at = Input::locateByName(e.name);
            if (!at) {
                // The first failure is kept; later events still play.
                if (error_.empty())
                    error_ = fmt::format("no UI object named \"{}\" to tap at {:.3f} s",
                                         engine::quoteInput(e.name), e.at);
                break;
            }
            // Noted before the push, so that the note precedes the press in the recording.
            if (Recorder* r = Recorder::active()) r->note("tap " + e.name);
            Input::push({PointerEvent::Kind::Down, *at});
            pendingUp_.push_back(*at);
            break;
        }
        }
    }
}

} // namespace app
