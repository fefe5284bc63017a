#pragma once
// A recording of a run: what it needs to be played again frame for frame (version, seed, start
// options, the stored settings at start, the files the options named) and per frame its time
// step, clocks, the outside events that reached the game before it and two checksums of the
// game's state after it. Text, one line per frame or event:
//
//   quillory-recording 1
//   version 2021.1 528e6a4
//   recorded window
//   seed 1234
//   clock 1766536512
//   option level 3
//   file level-file 2          (then that many lines of the file, each after "| ")
//   setting int "Key" 5
//   watch-from 1200            (F12 recordings: where the last minute starts)
//   frame 1 3fa29c01 5e0d2b44 dt 0.016666668 real 0.016666668
//                              (the checksums of the objects and of the game's figures)
//   at 0.0166 down 360 700     (the frame's events, in the form of a --script line; keys and pad
//                              buttons as "keydown left", "keyup pad-a", the stick as "stick X Y")
//   frame 2 09be7711 5e0d2b44 scale 0.75
//                              (dt repeats, real advances by dt, clock stays; the texts' scale)
//   frame 3 - - dt 0.0171 real 0.0507
//                              (a frame whose state was not summed: a window sums every few frames)
//   repeat 58                  (58 more frames like the one before: its step, no events, no sums)
//   end 62 9f8e7d6c5b4a3921    (frame count and the checksum of the final dump)
//
// Format 2 added the unsummed frames ("-") and the repeat lines; a format 1 recording (every
// frame summed, one line each) reads as it always did.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/version.h"
#include "engine/core/input.h"
#include "engine/store/settings_store.h"

namespace app {

struct RecordedEvent {
    engine::OutsideEvent::Kind kind;
    engine::Vec2 position{};              // the pointer's, or the stick's x and y
    engine::Key key = engine::Key::Count; // of a key or pad button going down or up
};

struct RecordedFrame {
    double realtime = 0; // Time::realtime during the frame
    int64_t clock = 0;   // the wall clock, seconds since 1970
    float dt = 0;        // the frame's time step
    // The game's state after the frame: its objects (and the dump's other sections), and the
    // figures the rules decide (the random numbers and the dump's "game" section: status,
    // score, moves ...).
    uint32_t objects = 0, figures = 0;
    uint32_t events = 0; // how many of Recording::events belong to this frame
    // The size texts were laid out at after the frame (the window's pixels per screen pixel): the
    // one thing a window's drawing leaves in the game's state.
    float rasterScale = 1;
    bool summed = true; // whether the checksums were taken after this frame (a window sums a few)
};

struct Recording {
    static constexpr int kFormat = 2;
    // The most frames a recording may hold (two days at 60 frames a second): a longer one is
    // damaged, or made to exhaust the memory of whoever plays it.
    static constexpr std::size_t kMaxFrames = 10'000'000;
    std::string version;
    bool window = false; // recorded in a window (informational)
    uint64_t seed = 0;
    int64_t clock = 0; // the wall clock when the first scene was built
    // Start options by their command-line name without dashes; a value may be empty.
    std::vector<std::pair<std::string, std::string>> options;
    // Contents of the files the options named (by option name: "level-file", "host").
    std::vector<std::pair<std::string, std::string>> files;
    // For a recording read from text: the line of the recording each file's first line is on.
    std::vector<int> fileLines;
    std::vector<std::pair<std::string, engine::SettingsStore::Value>> settings;
    std::vector<RecordedFrame> frames;
    std::vector<RecordedEvent> events; // every frame's events, in frame order
    // Comment lines written before the event of that index ("tap FireBallButton" before the
    // press a script's tap made); they are for reading and are not read back.
    std::vector<std::pair<std::size_t, std::string>> notes;
    int64_t watchFrom = 1; // the first frame worth watching
    uint64_t dumpChecksum = 0;

    const std::string* option(std::string_view name) const;
    const std::string* file(std::string_view name) const;
};

std::string writeRecording(const Recording& r);

// Writes a recording a frame at a time, for a run too long to be copied whole into a Recording.
class RecordingWriter {
  public:
    // Appends the header (everything but the frames) to out; the frames follow, then the end.
    RecordingWriter(const Recording& header, std::string& out);
    // One frame and its f.events events. The header's notes go before the events they precede.
    void frame(const RecordedFrame& f, const RecordedEvent* events);
    void end(uint64_t dumpChecksum);

  private:
    void flushRepeats();
    const Recording& header_;
    std::string& out_;
    std::size_t frames_ = 0, repeats_ = 0, event_ = 0, note_ = 0;
    float dt_ = std::numeric_limits<float>::quiet_NaN(), scale_ = 1;
    double real_ = 0, time_ = 0;
    int64_t clock_ = 0;
};
// A string is the one-line reason the text is not a whole recording ("line 12: ...").
std::variant<Recording, std::string> parseRecording(const std::string& text);

// 64-bit FNV-1a of a text (the final dump).
uint64_t textChecksum(std::string_view text);
// The game's state now, in two parts: the clocks, the scene, every object (name, tag, layer,
// active, position, parent) and the dump's sections but one; and the figures the rules decide:
// the random generator and the dump's "game" section.
struct StateChecksum {
    uint32_t objects = 0, figures = 0;
    friend bool operator==(const StateChecksum&, const StateChecksum&) = default;
};
StateChecksum stateChecksum();

} // namespace app
