// The recording's text: what is written reads back the same, and a damaged text names its line.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "app/recorder.h"
#include "app/recording.h"
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/locale/dates.h"
#include "tests/support/engine_fixture.h"

namespace {

using app::Recording;
using Kind = engine::OutsideEvent::Kind;

// Builds a recording by hand with at least one awkward value in nearly every field. It ends up
// with 12 frames: six listed below and six added by the loop at the end. The tests search the
// written text for exact lines such as "frame 11 00000077 00000088" and "end 12 ", so adding a
// frame, changing a sum or reordering events here means changing those strings too.
Recording sample() {
    Recording r;
    r.version = "2021.1 abc123";
    r.window = true;
    // The largest unsigned 64-bit number: a reader that went through a signed integer or a
    // floating-point value would not give it back.
    r.seed = 18446744073709551615ull;
    r.clock = 1766536512;
    // The values cover an empty one, one with spaces, and one with quote marks, a line break and a
    // trailing space. In a format of one line per entry these are the ones that get lost without
    // quoting.
    r.options = {{"level", "3"},
                 {"window", "450x800"},
                 {"debug-physics", ""},
                 {"level-file", "my levels/a b.txt"},
                 {"host", "\"odd\nname\" "}};
    // One text ends with a newline and the other does not, and the second also has an empty line
    // and leading spaces. The reader has to tell these apart, as the files are compared byte for
    // byte.
    r.files = {{"level-file", "MODE 0\nLIMIT 0/3\n"}, {"host", "no final newline\n\n  spaced"}};
    // One setting of each type: integer, float and text. The quoted name and the tab, backslash
    // and control character in the last value exercise escaping in both the key and the value.
    r.settings = {
        {"Gems", int32_t{-5}}, {"Volume", 0.1f}, {"Name \"quoted\"", std::string("two\nlines\t\\ \x01")}};
    // A frame of its own step, two that repeat it, a paused one, a clock tick and a stall.
    r.frames = {{0.0166f, 0, 0.0166f, 0x01234567, 0x11, 2}, {0.0332f, 0, 0.0166f, 0x89abcdef, 0x22, 0},
                {0.0498f, 0, 0.0166f, 0xdeadbeef, 0x33, 4}, {7.25, 0, 0.f, 1, 0, 0},
                {7.35, 1766536513, 0.1f, 2, 0, 1},          {7.45, 1766536513, 0.1f, 3, 0xffffffff, 0}};
    // The real clocks of the repeated steps are what a frame computes, to the last bit.
    r.frames[1].realtime = r.frames[0].realtime + r.frames[1].dt;
    r.frames[2].realtime = r.frames[1].realtime + r.frames[2].dt;
    // The first four frames share the header's clock, and the two after them are one second later,
    // so both an unchanged and a changed clock are written.
    r.frames[0].clock = r.frames[1].clock = r.frames[2].clock = r.frames[3].clock = r.clock;
    r.events = {{Kind::Move, {360, 640}}, {Kind::FocusGained, {}}, {Kind::Down, {0.1f, 1279.99f}},
                {Kind::Up, {-3, 2e-7f}},  {Kind::Back, {}},        {Kind::Pause, {}},
                {Kind::Resume, {}}};
    r.events.push_back({Kind::FocusLost, {}});
    // Keys and pad buttons as themselves, and the stick.
    r.events.push_back({Kind::KeyDown, {}, engine::Key::Left});
    r.events.push_back({Kind::KeyUp, {}, engine::Key::PadA});
    r.events.push_back({Kind::Stick, {0.35f, -1}});
    // The events lie in one flat list, and each frame takes the next so many of it. The counts
    // must therefore add up to the list's length: 2 + 4 + 2 + 3 = 11. Frame 1 takes Move and
    // FocusGained, frame 3 Down to Pause, frame 5 Resume and FocusLost, frame 6 the two keys and
    // the stick.
    r.frames[5].events = 3;
    r.frames[2].events = 4;
    r.frames[4].events = 2;
    r.frames[4].rasterScale = r.frames[5].rasterScale = 0.75f;
    r.frames[0].events = 2;
    // A window's frames between its sums: four that repeat the last step (one line), a summed
    // one, and one of its own step.
    for (int i = 0; i < 6; ++i) {
        // Copying the last frame carries over its clock and raster scale, so the added frames
        // differ from it only in what is set below.
        app::RecordedFrame f = r.frames.back();
        f.summed = i == 4;
        // An unsummed frame is written with dashes in place of its sums and reads back with zeros,
        // so it has to hold zeros here for the comparison to match.
        f.objects = f.summed ? 0x77u : 0;
        f.figures = f.summed ? 0x88u : 0;
        f.events = 0;
        if (i == 5) f.dt = 0.05f;
        // This comes after the step is changed to 0.05 for the last frame, so that the real time
        // is the previous one plus the frame's own step, as for the frames above.
        f.realtime = r.frames.back().realtime + f.dt;
        r.frames.push_back(f);
    }
    r.notes = {{2, "tap Change"}};
    r.watchFrom = 3;
    // Written at the end of the "end" line, after the frame count.
    r.dumpChecksum = 0x0123456789abcdefull;
    return r;
}

// Checks the round trip in three ways: field by field, by writing the parsed recording again and
// comparing the whole text, and by looking for particular lines. The last is needed because a
// writer and a reader that changed together would still agree with each other.
TEST(RecordingText, ReadsBackWhatWasWritten) {
    Recording r = sample();
    std::string text = app::writeRecording(r);
    auto parsed = app::parseRecording(text);
    ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed) << "\n" << text;
    const Recording& p = std::get<Recording>(parsed);
    EXPECT_EQ(p.version, r.version);
    EXPECT_EQ(p.window, r.window);
    EXPECT_EQ(p.seed, r.seed);
    EXPECT_EQ(p.clock, r.clock);
    EXPECT_EQ(p.options, r.options);
    EXPECT_EQ(p.files, r.files);
    EXPECT_EQ(p.settings, r.settings);
    // Stops the test on a different count, since the loop indexes both lists by the same number.
    ASSERT_EQ(p.frames.size(), r.frames.size());
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        SCOPED_TRACE(i);
        // Times are compared exactly, with no tolerance: a replay can only repeat a run if it gets
        // the very same steps.
        EXPECT_EQ(p.frames[i].dt, r.frames[i].dt);
        EXPECT_EQ(p.frames[i].realtime, r.frames[i].realtime);
        EXPECT_EQ(p.frames[i].clock, r.frames[i].clock);
        EXPECT_EQ(p.frames[i].objects, r.frames[i].objects);
        EXPECT_EQ(p.frames[i].figures, r.frames[i].figures);
        EXPECT_EQ(p.frames[i].events, r.frames[i].events);
        EXPECT_EQ(p.frames[i].rasterScale, r.frames[i].rasterScale);
        EXPECT_EQ(p.frames[i].summed, r.frames[i].summed);
    }
    ASSERT_EQ(p.events.size(), r.events.size());
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(p.events[i].kind, r.events[i].kind) << i;
        EXPECT_EQ(p.events[i].position, r.events[i].position) << i;
        EXPECT_EQ(p.events[i].key, r.events[i].key) << i;
    }
    EXPECT_EQ(p.watchFrom, 3);
    EXPECT_EQ(p.dumpChecksum, r.dumpChecksum);
    // Notes are comments for the reader: written, not read back.
    std::string note = "# tap Change\n";
    // Asserted rather than expected, because the next check erases the note at the position found,
    // and erasing at npos throws.
    ASSERT_NE(text.find(note + "at "), std::string::npos) << text;
    // Since notes are not read back, the second writing must equal the first with just the note's
    // line taken out.
    EXPECT_EQ(app::writeRecording(p), std::string(text).erase(text.find(note), note.size()));
    // Steps that repeat are not written again; events read as script lines.
    EXPECT_NE(text.find("\nframe 2 89abcdef 00000022\n"), std::string::npos) << text;
    // Each pattern runs on into the start of the next line, so it also checks what follows:
    // another event of the same frame, or, after the stick, the repeat line.
    EXPECT_NE(text.find(" move 360 640\nat "), std::string::npos) << text;
    // The Back event is written as the escape key, while the other keys are written as separate
    // keydown and keyup lines.
    EXPECT_NE(text.find(" key escape\nat "), std::string::npos) << text;
    EXPECT_NE(text.find(" keydown left\nat "), std::string::npos) << text;
    EXPECT_NE(text.find(" keyup pad-a\nat "), std::string::npos) << text;
    EXPECT_NE(text.find(" stick 0.35 -1\nrepeat "), std::string::npos) << text;
    // Frames without sums that only let the time run on are one line.
    EXPECT_NE(
        text.find(" stick 0.35 -1\nrepeat 4\nframe 11 00000077 00000088\nframe 12 - - dt 0.05\nend 12 "),
        std::string::npos)
        << text;
}

// The recordings made before frames could go unsummed still read, frame for frame.
TEST(RecordingText, AFirstFormatRecordingStillReads) {
    Recording r = sample();
    // Drops the six frames added by the loop, which hold the unsummed ones. The 11 events all
    // belong to the first six frames, so the counts still fit.
    r.frames.resize(6);
    std::string text = app::writeRecording(r);
    // Swaps just the header line, up to its newline, for the first format's; the rest of the text
    // stays as the current writer made it.
    text.replace(0, text.find('\n'), "quillory-recording 1");
    auto parsed = app::parseRecording(text);
    ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed);
    const Recording& p = std::get<Recording>(parsed);
    ASSERT_EQ(p.frames.size(), 6u);
    for (const app::RecordedFrame& f : p.frames) EXPECT_TRUE(f.summed);
    // What the first format did not have is damage there.
    for (const char* line : {"frame 7 - -", "repeat 3"}) {
        std::string more = text;
        // Adding 1 skips the newline that was matched, so the new line goes directly above the end
        // line. After six frames, 7 is the number due.
        more.insert(more.find("\nend ") + 1, std::string(line) + "\n");
        EXPECT_TRUE(std::holds_alternative<std::string>(app::parseRecording(more))) << line;
    }
}

TEST(RecordingText, ADamagedTextNamesWhatIsWrong) {
    const std::string good = app::writeRecording(sample());
    // Returns a copy of the good text with the first line that begins with the given words
    // replaced. The search includes the newline before the line, so it cannot match the header,
    // and the line's own newline is kept. A trailing space, as in "frame 2 ", keeps longer numbers
    // such as 20 from matching.
    auto replaceLine = [&](const std::string& starts, const std::string& with) {
        std::size_t at = good.find("\n" + starts);
        EXPECT_NE(at, std::string::npos) << starts;
        std::size_t end = good.find('\n', at + 1);
        return good.substr(0, at + 1) + with + good.substr(end);
    };
    // A damaged text and a piece of the message it must give.
    struct Case {
        std::string text, says;
    };
    // Most cases change one line of a good text, so the message can be tied to that change. The
    // two cuts at frame 4 differ: + 1 ends after the whole line before it, leaving just the end
    // line missing, while + 10 stops inside the line, at "frame 4 0".
    std::vector<Case> cases = {
        {"", "not a recording"},
        {"#!/bin/sh\necho hi\n", "not a recording"},
        {"quillory-recording 9\n", "format this build cannot read"},
        {good.substr(0, good.find("\nframe 4") + 1), "cut short: it has no end line"},
        {good.substr(0, good.find("\nframe 4") + 10), "expected \"frame N OBJECTS FIGURES"},
        {good + "frame 13 00000000 00000000\n", "after the end line"},
        {replaceLine("repeat ", "repeat 0"), "expected \"repeat K\""},
        {replaceLine("repeat ", "repeat 99999999999"), "more frames than a recording may hold"},
        {replaceLine("frame 12 ", "frame 12 - 00000001"), "expected \"frame N OBJECTS FIGURES"},
        {replaceLine("frame 11 ", "frame 10 00000077 00000088"), "frame 10 where frame 11 was due"},
        {replaceLine("frame 2 ", "frame 3 89abcdef 00000022"), "frame 3 where frame 2 was due"},
        {replaceLine("frame 2 ", "frame 2 89abcdeg 00000022"), "expected \"frame N OBJECTS FIGURES"},
        {replaceLine("frame 2 ", "frame 2 89abcdef"), "expected \"frame N OBJECTS FIGURES"},
        {replaceLine("frame 2 ", "frame 2 89abcdef 00000022 dt fast"), "bad frame value"},
        {replaceLine("frame 2 ", "at 0.02 jump"), "unknown event \"jump\""},
        {replaceLine("frame 2 ", "at 0.02 down 12"), "down needs X and Y"},
        {replaceLine("frame 2 ", "at 0.02 keydown jump"), "unknown key \"jump\""},
        {replaceLine("frame 2 ", "at 0.02 keyup"), "unknown event \"keyup\""},
        {replaceLine("frame 2 ", "at 0.02 down 1 2 3"), "unexpected \"3\""},
        {"quillory-recording 1\nversion x\nseed 1\nclock 0\nat 0 down 1 2\n",
         "an event before the first frame"},
        {replaceLine("end ", "end 5 0123456789abcdef"), "counts 5 frames, the recording has 12"},
        {replaceLine("setting int", "setting int Gems 5"), "key is not a quoted text"},
        {replaceLine("setting int", "setting int \"Gems\" lots"), "not an int32"},
        {replaceLine("seed ", "seed -1"), "expected \"seed N\""},
        {replaceLine("| MODE 0", "LIMIT 0/3"), "cut short"},
        {replaceLine("watch-from", "watch-from 99"), "past the last frame"},
        {"quillory-recording 2\nversion x\nseed 1\nclock 0\nrepeat 2\n", "a repeat before the first frame"},
        {replaceLine("recorded", "recorded by hand"), "recorded window"},
        {replaceLine("clock", "# no clock"), "clock line is missing"},
        {replaceLine("option level ", "option host \"unended"), "not a whole quoted text"},
    };
    for (const Case& c : cases) {
        auto parsed = app::parseRecording(c.text);
        // Has to stop the test when the text was accepted, as taking the message out of a variant
        // that holds a Recording would throw.
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.says;
        const std::string& err = std::get<std::string>(parsed);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The message must stay on one line, because the program reports a damaged recording in a
        // single line of output.
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
}

// A behaviour that pauses the game from inside a frame, as the game itself may.
struct PausesItself : engine::Behaviour {
    int frames = 0;
    void update() override {
        // Compares with == and not >=, so the pause happens once and a later update does not undo
        // the resume the test makes.
        if (++frames == 2) engine::Engine::get().setApplicationPaused(true);
    }
};

class RecorderTest : public test::EngineFixture {
  protected:
    // The recorder leaves the wall clock fixed, which is state shared by the whole process.
    // Without this the next test would read a clock that stands still.
    void TearDown() override {
        engine::WallClock::useSystem();
        EngineFixture::TearDown();
    }
};

TEST_F(RecorderTest, KeepsOutsideEventsWithTheFrameThatTookThem) {
    scene().create("self")->addComponent<PausesItself>();
    // Nothing hands the recorder its frames or events: from its construction on, it picks them up
    // from the engine as the test steps it.
    app::Recorder rec(Recording{});
    step();
    // These three come between the first and the second step, so they belong to the second frame.
    engine::Input::push({engine::PointerEvent::Kind::Down, {10, 20}});
    engine::Input::pushBack();
    engine::Engine::get().setApplicationFocus(false);
    step(); // pauses itself: not an outside event
    step(0.f);
    engine::Engine::get().setApplicationPaused(false);
    step();
    const Recording& r = rec.recording();
    ASSERT_EQ(r.frames.size(), 4u);
    // The counts 0, 3, 0, 1 add up to the four events in the list. The pause made inside frame 2
    // is in neither that frame's count nor the next one's, so the list goes straight from
    // FocusLost to Resume.
    EXPECT_EQ(r.frames[0].events, 0u);
    EXPECT_EQ(r.frames[1].events, 3u);
    EXPECT_EQ(r.frames[2].events, 0u);
    EXPECT_EQ(r.frames[2].dt, 0.f);
    EXPECT_EQ(r.frames[3].events, 1u);
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].kind, Kind::Down);
    EXPECT_EQ(r.events[0].position, (engine::Vec2{10, 20}));
    EXPECT_EQ(r.events[1].kind, Kind::Back);
    EXPECT_EQ(r.events[2].kind, Kind::FocusLost);
    EXPECT_EQ(r.events[3].kind, Kind::Resume);
    // A headless run's frames with input are summed, and the clock stood still for the game to read.
    EXPECT_TRUE(r.frames[1].summed && r.frames[3].summed);
    EXPECT_NE(r.frames[0].objects, r.frames[1].objects);
    EXPECT_TRUE(engine::WallClock::isFixed());
    EXPECT_EQ(r.frames[0].clock, r.clock);
    // Bounds rather than exact values, since a second may or may not turn over while the test
    // runs.
    EXPECT_LE(r.frames[3].clock, engine::WallClock::now().time_since_epoch().count());
    EXPECT_GE(r.frames[3].clock, r.clock);
}

// The recorder sums the state every few frames, and steady frames take a line together.
TEST_F(RecorderTest, SumsEveryFewFramesAndWritesSteadyFramesAsOneLine) {
    Recording header;
    // Marks the run as one in a window, where frames may go without sums.
    header.window = true;
    app::Recorder rec(header);
    const int64_t every = app::Recorder::kSumEvery;
    // One step past the second sum, so the recording ends on an unsummed frame.
    steps(static_cast<int>(2 * every + 1));
    Recording r = rec.recording();
    ASSERT_EQ(r.frames.size(), static_cast<std::size_t>(2 * every + 1));
    std::vector<std::size_t> summed;
    for (std::size_t i = 0; i < r.frames.size(); ++i)
        if (r.frames[i].summed) summed.push_back(i + 1);
    // Frame numbers count from 1. Were the interval 10, there would be 21 frames with sums at 1,
    // 10 and 20.
    EXPECT_EQ(summed, (std::vector<std::size_t>{1, static_cast<std::size_t>(every),
                                                static_cast<std::size_t>(2 * every)}));
    std::string text = app::writeRecording(rec.finish());
    // Frames 2 to every - 1 have the same step and no sums, which makes every - 2 of them on one
    // repeat line. With an interval of 10 that is "repeat 8" for frames 2 to 9, then frame 10 with
    // its sums.
    EXPECT_NE(text.find(fmt::format("\nrepeat {}\nframe {} ", every - 2, every)), std::string::npos) << text;
    auto parsed = app::parseRecording(text);
    ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<Recording>(parsed).frames.size(), static_cast<std::size_t>(2 * every + 1));
}

TEST_F(RecorderTest, SavesTheWholeRunAndMarksItsLastMinute) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quillory-recorder-test-" + std::to_string(getpid()));
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(dir);
    app::Recorder rec(Recording{}, dir);
    // 4200 frames, or 70 seconds at 60 a second: long enough that the last minute is not the whole
    // run.
    steps(70 * 60);
    std::filesystem::path file = rec.saveLastMinute();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.parent_path(), dir / "recordings");
    std::ifstream in(file);
    auto parsed = app::parseRecording(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(std::holds_alternative<Recording>(parsed)) << std::get<std::string>(parsed);
    const Recording& r = std::get<Recording>(parsed);
    // The file holds the run from its first frame, not a cut-out minute, since a replay has to
    // start from the beginning. The last minute is just pointed to by watchFrom, near frame 601:
    // 4200 - 601 + 1 = 3600. One frame either way is allowed, as the summed steps are rounded.
    EXPECT_EQ(r.frames.size(), 4200u);
    // The frames from the mark on last no more than a minute, and one frame more would.
    EXPECT_NEAR(4200 - r.watchFrom + 1, 3600, 1);
    std::filesystem::remove_all(dir);
}

} // namespace
