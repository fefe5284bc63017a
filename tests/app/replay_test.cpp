// Recording a run and playing it again with the real program: headless, in a window under
// Xvfb with real mouse events, and the recordings of real play kept in tests/replays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <unistd.h>

#include "tests/app/program.h"

namespace {

namespace fs = std::filesystem;
using test::readText;
using test::runProgram;
using test::RunResult;
using test::installed;
using test::underXvfb;

class ReplayTest : public test::ProgramTest {
  protected:
    // Two shots into level 3, then the back key, which quits the game at 5 s.
    fs::path recordShots(const std::string& more = "") {
        fs::path script = dir / "input.txt";
        std::ofstream(script) << "at 2.5 down 360 700\nat 2.7 move 300 500\nat 2.8 up 300 500\n"
                                 "at 4.5 down 400 600\nat 4.6 up 420 500\nat 5 key escape\n";
        fs::path rec = dir / "run.rec";
        RunResult r =
            runProgram("--headless --level 3 --seconds 7 --seed 7 --script " + script.string() +
                       " --record " + rec.string() + " --dump " + (dir / "recorded.json").string() + more);
        EXPECT_EQ(r.rc, 0);
        return rec;
    }
    static std::size_t lines(const std::string& s) {
        return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
    }
};

TEST_F(ReplayTest, AHeadlessRunReplaysToTheSameDump) {
    fs::path host = dir / "host.txt";
    std::ofstream(host) << "# a host whose videos fail\nvideo fail\n";
    fs::path rec = recordShots(" --host " + host.string() + " --screenshot " + (dir / "shot.png").string());
    fs::remove(host); // the recording carries it
    std::string text = readText(rec);
    EXPECT_NE(text.find("\noption level 3\n"), std::string::npos);
    EXPECT_NE(text.find("\nfile host 2\n| # a host whose videos fail\n| video fail\n"), std::string::npos);
    EXPECT_NE(text.find("\nseed 7\n"), std::string::npos);
    EXPECT_NE(text.find(" down 360 700\n"), std::string::npos);
    RunResult r = runProgram(
        "--replay " + rec.string() + " --headless --dump " + (dir / "replayed.json").string(), true);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("300 frames played as recorded"), std::string::npos) << r.out;
    std::string recorded = readText(dir / "recorded.json");
    EXPECT_NE(recorded.find("\"shots\": 2"), std::string::npos);
    EXPECT_EQ(readText(dir / "replayed.json"), recorded);
}

TEST_F(ReplayTest, ChangedInputIsFoundAtItsFrame) {
    std::string text = readText(recordShots());
    // The second shot goes elsewhere: the frame that took it is the first to differ.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(text, m, std::regex("\nframe ([0-9]+) [^\n]*\n(at [0-9.]+ down) 400 600\n")));
    std::string changed = text.substr(0, m.position(0)) +
                          std::regex_replace(m.str(0), std::regex("down 400 600"), "down 250 600") +
                          text.substr(m.position(0) + m.length(0));
    fs::path rec = dir / "changed.rec";
    std::ofstream(rec) << changed;
    RunResult r = runProgram("--replay " + rec.string() + " --headless", true);
    EXPECT_EQ(r.rc, 1) << r.out;
    EXPECT_NE(r.out.find("differs from the recording from frame " + m.str(1) + " "), std::string::npos)
        << r.out;
}

// A developer looks at any frame: the replay stops there and dumps it.
TEST_F(ReplayTest, StopsAtAFrameToLookAtIt) {
    fs::path rec = recordShots();
    RunResult r = runProgram("--replay " + rec.string() + " --headless --frames 200 --dump -", true);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"frame\": 200,"), std::string::npos);
    EXPECT_NE(r.out.find("frames 1 to 200 of 300 played as recorded"), std::string::npos) << r.out;
}

TEST_F(ReplayTest, ADamagedRecordingIsOneLineAndExitCodeTwo) {
    std::string text = readText(recordShots());
    struct Case {
        std::string name, text, says;
    };
    std::vector<Case> cases = {
        {"truncated", text.substr(0, text.size() * 2 / 3), "damaged recording"},
        {"garbled", std::regex_replace(text, std::regex("\nframe 1 "), "\nfrane 1 "), "line "},
        {"binary", std::string("\x89PNG\r\n\x1a\n", 8), "not a recording"},
        // A mistake in a file it carries is said at the recording's line, not the private copy's.
        {"bad-host-file",
         "quillory-recording 1\nversion x\nrecorded headless\nseed 1\nclock 5\noption host h.txt\n"
         "file host 2\n| answer getCountry \"ng\"\n| bogus \x1b[2J\nframe 1 00000000 00000000 dt 0.5\n"
         "end 1 0000000000000000\n",
         "line 9 (line 2 of the host file it carries): unknown rule \"bogus\""},
    };
    for (const Case& c : cases) {
        fs::path rec = dir / (c.name + ".rec");
        std::ofstream(rec, std::ios::binary) << c.text;
        RunResult r = runProgram("--replay " + rec.string() + " --headless", true);
        EXPECT_EQ(r.rc, 2) << c.name;
        EXPECT_EQ(lines(r.out), 1u) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find(rec.string()), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.find("quillory-replay-"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.name << ": " << r.out;
    }
    // The same recording with CRLF line ends, as a mail program or an editor may leave it, plays.
    fs::path crlf = dir / "crlf.rec";
    std::ofstream(crlf, std::ios::binary) << std::regex_replace(text, std::regex("\n"), "\r\n");
    RunResult played = runProgram("--replay " + crlf.string() + " --headless", true);
    EXPECT_EQ(played.rc, 0) << played.out;
    RunResult missing = runProgram("--replay " + (dir / "none.rec").string() + " --headless", true);
    EXPECT_EQ(missing.rc, 2);
    EXPECT_EQ(lines(missing.out), 1u) << missing.out;
}

TEST_F(ReplayTest, ARecordingOfAnotherBuildSaysSoAndPlaysOn) {
    std::string text = readText(recordShots());
    fs::path rec = dir / "old.rec";
    std::ofstream(rec) << std::regex_replace(text, std::regex("\nversion [^\n]*\n"),
                                             "\nversion 2020.9 0ld\n");
    RunResult r = runProgram("--replay " + rec.string() + " --headless", true);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("recorded with version 2020.9 0ld"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("played as recorded"), std::string::npos) << r.out;
}

// The recordings of real play are the bot's games played by the game from a script: the script
// must give the game the bot played, boost tap and gold included.
TEST_F(ReplayTest, TheBotsScriptPlaysTheBotsGame) {
    fs::path script = dir / "bot.txt", profile = dir / "gold";
    std::string cmd = std::string(QUILLORY_BOT_SCRIPT) + " --level 6 --seed 1 --gold 1000 --profile " +
                      profile.string() + " --tap-at 5.1 FireBallButton > " + script.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string text = readText(script);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m,
                                  std::regex("^# the bot's game of level 6, seed 1: (win|loss) in ([0-9]+) "
                                             "moves, score ([0-9]+)")))
        << text;
    EXPECT_NE(text.find(" tap FireBallButton\n"), std::string::npos);
    RunResult r = runProgram("--headless --level 6 --seed 1 --profile " + profile.string() + " --script " +
                             script.string() + " --seconds 25 --dump -");
    EXPECT_NE(r.out.find(std::string("\"status\": \"") + (m.str(1) == "win" ? "Win" : "GameOver") + "\""),
              std::string::npos)
        << r.out.substr(r.out.find("\"game\""), 400);
    EXPECT_NE(r.out.find("\"score\": " + m.str(3) + ","), std::string::npos);
    // The fire ball was bought: less gold than at the start, whatever the win paid.
    std::smatch gold;
    ASSERT_TRUE(std::regex_search(r.out, gold, std::regex("\"gold\": ([0-9]+),")));
    EXPECT_LT(std::stoi(gold.str(1)), 1000);
}

// Recordings of real play: each plays strictly as recorded, its objects and its figures (the
// random numbers drawn, the level's status, score, moves ...) frame for frame. A change that
// alters them on purpose remakes them (tests/replays/record) in the same commit.
std::vector<fs::path> shippedReplays() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(QUILLORY_REPLAYS, ec))
        if (e.path().extension() == ".rec") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class ShippedReplay : public ::testing::TestWithParam<fs::path> {};

TEST_P(ShippedReplay, PlaysAsRecorded) {
    RunResult r = runProgram("--replay " + GetParam().string() + " --headless", true);
    EXPECT_EQ(r.rc, 0) << r.out
                       << "(when the change is meant, tests/replays/record makes the recordings anew; commit "
                          "them with it)";
}

INSTANTIATE_TEST_SUITE_P(Replays, ShippedReplay, ::testing::ValuesIn(shippedReplays()), [](const auto& info) {
    std::string name = info.param.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// A player at level 3 in a window of an X server (Xvfb): the game starts recording, xdotool waits
// for its window ($w), plays the actions on it 3 s later, presses F12 and closes the game.
bool playInAWindow(const fs::path& rec, const fs::path& profile, const fs::path& log,
                   const std::string& actions) {
    fs::path player = rec.parent_path() / "player.sh";
    std::ofstream(player)
        << "#!/bin/sh\n"
           "\"$1\" --level 3 --seed 5 --window 450x800 --profile \"$2\" --record \"$3\" 2>\"$4\" &\n"
           "game=$!\n"
           "for i in $(seq 100); do\n"
           "  w=$(xdotool search --name 'Quillory 2021' 2>/dev/null | head -n 1)\n"
           "  [ -n \"$w\" ] && break; sleep 0.1\n"
           "done\n"
           "[ -n \"$w\" ] || { kill $game; exit 1; }\n"
           "sleep 3\n"
        << actions
        << "xdotool key --window $w F12; sleep 0.5\n"
           "kill -TERM $game; wait $game; [ $? -eq 143 ] # ended by the signal, after saving\n";
    std::string cmd = underXvfb("sh " + player.string() + " " + std::string(QUILLORY_BINARY) + " " +
                                profile.string() + " " + rec.string() + " " + log.string());
    return std::system(cmd.c_str()) == 0;
}

// The run of playInAWindow plays again headless, the presses reaching the game (how many made
// shots depends on how fast the machine started it), and so does the last minute F12 saved.
void expectReplaysHeadless(const fs::path& rec, const fs::path& profile, const fs::path& log) {
    fs::path dump = rec.parent_path() / "replayed.json";
    RunResult r = runProgram("--replay " + rec.string() + " --headless --dump " + dump.string(), true);
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_TRUE(std::regex_search(readText(dump), std::regex("\"shots\": [1-9]")))
        << readText(dump).substr(0, 400);
    std::smatch m;
    std::string said = readText(log);
    ASSERT_TRUE(std::regex_search(said, m, std::regex("saved in ([^ ]+\\.rec)"))) << said;
    EXPECT_EQ(said.find("warning: F12"), std::string::npos) << said; // a notice, not a warning
    EXPECT_EQ(fs::path(m.str(1)).parent_path(), profile / "recordings");
    r = runProgram("--replay " + m.str(1) + " --headless", true);
    EXPECT_EQ(r.rc, 0) << r.out;
}

// A player in a real window: xdotool moves and clicks the mouse on the window of an X server
// (Xvfb), presses F12, and closes the game; its recordings then play again headless.
TEST_F(ReplayTest, AWindowedRunWithRealMouseEventsReplaysHeadless) {
    if (!installed("xvfb-run") || !installed("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    fs::path rec = dir / "window.rec", profile = dir / "profile", log = dir / "game.log";
    ASSERT_TRUE(
        playInAWindow(rec, profile, log,
                      "xdotool mousemove --window $w 225 450 mousedown 1; sleep 0.3\n"
                      "xdotool mousemove --window $w 190 300; sleep 0.2; xdotool mouseup 1; sleep 1.5\n"
                      "xdotool mousemove --window $w 260 400 click 1; sleep 1.5\n"))
        << readText(log);

    std::string text = readText(rec);
    EXPECT_NE(text.find("\nrecorded window\n"), std::string::npos);
    EXPECT_NE(text.find(" down "), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(" up "), std::string::npos);
    expectReplaysHeadless(rec, profile, log);
}

// A player on the keyboard: xdotool holds and presses real keys on the window, which the
// recording keeps as the keys they were; the run then plays again headless, shots and all.
TEST_F(ReplayTest, AWindowedRunWithRealKeyEventsReplaysHeadless) {
    if (!installed("xvfb-run") || !installed("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    fs::path rec = dir / "keys.rec", profile = dir / "profile", log = dir / "game.log";
    ASSERT_TRUE(
        playInAWindow(rec, profile, log,
                      "xdotool keydown --window $w Right; sleep 0.5; xdotool keyup --window $w Right\n"
                      "sleep 0.2; xdotool key --window $w space; sleep 1.5\n"
                      "xdotool key --window $w Left Left Left; sleep 0.2\n"
                      "xdotool key --window $w Return; sleep 1.5\n"))
        << readText(log);

    std::string text = readText(rec);
    for (const char* key :
         {" keydown right\n", " keyup right\n", " keydown space\n", " keydown left\n", " keydown enter\n"})
        EXPECT_NE(text.find(key), std::string::npos) << key << text.substr(0, 3000);
    EXPECT_EQ(text.find(" down "), std::string::npos)
        << "the keys' own pointer presses are made again, not kept";
    expectReplaysHeadless(rec, profile, log);
}

// The loading screen lays its texts out at the size the window draws them; a replay without a
// window lays them out the same.
TEST_F(ReplayTest, AWindowsTextLayoutReplaysHeadless) {
    if (!installed("xvfb-run")) GTEST_SKIP() << "needs xvfb-run";
    fs::path rec = dir / "menu.rec";
    std::string run = std::string(QUILLORY_BINARY) + " --window 450x800 --profile " +
                      (dir / "profile").string() + " --record " + rec.string() +
                      " 2>/dev/null & sleep 3; kill -TERM $!; wait $!; [ $? -eq 143 ]";
    ASSERT_EQ(std::system(underXvfb("sh -c '" + run + "'").c_str()), 0);
    // 450 window pixels for 720 screen pixels: texts at a smaller size than headless.
    EXPECT_TRUE(std::regex_search(readText(rec), std::regex("\nframe 1 [^\n]* scale 0\\.[0-9]+\n")));
    RunResult r = runProgram("--replay " + rec.string() + " --headless", true);
    EXPECT_EQ(r.rc, 0) << r.out;
}

// The window plays a recording on its own time steps; the viewer pauses it, plays a few frames
// one at a time and lets it go on, and the viewer's clicks do not reach the game.
TEST_F(ReplayTest, AWindowReplayPausesAndStepsAndKeepsTheViewersInputOut) {
    if (!installed("xvfb-run") || !installed("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    fs::path rec = dir / "short.rec", out = dir / "out.txt", viewer = dir / "viewer.sh";
    ASSERT_EQ(runProgram("--headless --level 3 --seconds 2 --seed 3 --record " + rec.string()).rc, 0);
    std::ofstream(viewer) << "#!/bin/sh\n"
                             "\"$1\" --replay \"$2\" >\"$3\" 2>&1 &\n"
                             "replay=$!\n"
                             "for i in $(seq 100); do\n"
                             "  w=$(xdotool search --name 'Quillory 2021' 2>/dev/null | head -n 1)\n"
                             "  [ -n \"$w\" ] && break; sleep 0.05\n"
                             "done\n"
                             "xdotool key --window $w space; sleep 0.2\n"
                             "xdotool key --window $w Right Right Right\n"
                             "xdotool mousemove --window $w 225 400 click 1; sleep 3\n"
                             "kill -0 $replay || exit 3\n" // still there, paused past the recording's end
                             "xdotool key --window $w space\n"
                             "wait $replay\n";
    std::string cmd = underXvfb("sh " + viewer.string() + " " + std::string(QUILLORY_BINARY) + " " +
                                rec.string() + " " + out.string());
    EXPECT_EQ(std::system(cmd.c_str()), 0) << readText(out);
    std::string said = readText(out);
    EXPECT_NE(said.find("replay paused at frame"), std::string::npos) << said;
    EXPECT_NE(said.find("replay goes on at frame"), std::string::npos) << said;
    EXPECT_NE(said.find("120 frames played as recorded"), std::string::npos) << said;
}

} // namespace
