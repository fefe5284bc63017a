// Runs the real program headless, as a player's bot or CI would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

#include "tests/app/program.h"

namespace {

using test::runProgram;
using test::RunResult;
using HeadlessTest = test::ProgramTest;
namespace fs = std::filesystem;

// Sends the dump to standard output and the picture to a file in a single run, so one output must
// not disturb the other.
TEST_F(HeadlessTest, DumpsJsonAndWritesAScreenshot) {
    fs::path png = dir / "out.png";
    RunResult r = runProgram("--headless --frames 60 --dump - --screenshot " + png.string());
    ASSERT_EQ(r.rc, 0);
    // runProgram drops standard error, so this is the first byte the program itself wrote to
    // standard output. A stray line printed ahead of the JSON fails here.
    EXPECT_EQ(r.out.front(), '{');
    EXPECT_NE(r.out.find("\"frame\": 60"), std::string::npos);
    EXPECT_NE(r.out.find("\"objects\": ["), std::string::npos);
    ASSERT_TRUE(fs::exists(png));
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the skip of one
    // byte.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(HeadlessTest, SameSeedSameDump) {
    fs::path script = dir / "input.txt";
    // Two shots into a level: the colours drawn, the flights and the bursts must repeat exactly.
    std::ofstream(script) << "at 2.5 down 360 700\nat 2.7 move 300 500\nat 2.8 up 300 500\n"
                             "at 4.5 down 400 600\nat 4.6 up 420 500\n";
    // Seven seconds leave 2.4 s after the last release at 4.6, time for the second shot to play
    // out before the dump is taken.
    std::string args = "--headless --level 3 --seconds 7 --seed 7 --script " + script.string() + " --dump -";
    RunResult a = runProgram(args);
    RunResult b = runProgram(args);
    ASSERT_EQ(a.rc, 0);
    // Shows that both drags really fired. Otherwise two idle runs could match and the comparison
    // below would prove little.
    EXPECT_NE(a.out.find("\"shots\": 2"), std::string::npos) << a.out.substr(a.out.find("\"game\""));
    EXPECT_EQ(a.out, b.out);
}

// Covers a value that is not a number, a script that does not exist and a script with an unknown
// action. Only the exit code is looked at, since runProgram discards the message.
TEST_F(HeadlessTest, BadCommandLineOrFilesGiveOneLineAndNonZeroExit) {
    EXPECT_EQ(runProgram("--headless --frames nope").rc, 2);
    EXPECT_EQ(runProgram("--headless --script " + (dir / "missing.txt").string()).rc, 2);
    fs::path bad = dir / "bad.txt";
    std::ofstream(bad) << "at 1 fly away\n";
    EXPECT_EQ(runProgram("--headless --script " + bad.string()).rc, 2);
}

// Each mistake is one line on standard error, and exit code 2.
TEST_F(HeadlessTest, AnUnknownSceneOrAnUnwritablePictureIsOneLine) {
    for (const std::string args : {"--scene nope", "--screenshot /nonexistent/x.png"}) {
        test::SplitRun r = test::runProgramSplit("--headless --frames 2 " + args);
        EXPECT_EQ(r.rc, 2) << args;
        // Counting newlines catches both a second line and a message that lacks its line end.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

// A player's run says nothing on standard error; QUILLORY_LOG=1 brings the diagnostic lines back.
TEST_F(HeadlessTest, DiagnosticLinesOnlyWhenAskedFor) {
#ifdef QUILLORY_DEVELOPMENT
    GTEST_SKIP() << "a development build always writes them";
#endif
    const std::string args = "--headless --seconds 3 --dump " + (dir / "d.json").string();
    test::SplitRun quiet = test::runProgramSplit(args);
    ASSERT_EQ(quiet.rc, 0);
    EXPECT_EQ(quiet.err, "");
    // The child process inherits this variable from the test. It is removed straight after the
    // run, before the next assertion can leave the test, so later tests do not inherit it.
    ASSERT_EQ(setenv("QUILLORY_LOG", "1", 1), 0);
    test::SplitRun told = test::runProgramSplit(args);
    unsetenv("QUILLORY_LOG");
    ASSERT_EQ(told.rc, 0);
    EXPECT_NE(told.err.find("quillory: MenuStar"), std::string::npos) << told.err;
}

TEST_F(HeadlessTest, AScriptedHostReachesTheGameAndNoHostHearsNothing) {
    fs::path host = dir / "host.txt";
    // getCountry is answered at once, while getAF is left waiting and its result comes as a
    // message at 2 s. The run lasts 3 s so that the message arrives before the dump.
    std::ofstream(host) << "# the install is classified as real after 2 s\n"
                           "answer getCountry LANG_BR\nanswer getAF wait\n"
                           "at 2 send OnAppsFlyerReturnStatus 1\n";
    RunResult r = runProgram("--headless --seconds 3 --host " + host.string() + " --dump -");
    ASSERT_EQ(r.rc, 0);
    // Starts the search at the app section, and the failure text then shows just the dump from
    // there on. A dump without that section makes substr throw, which fails the test.
    std::string app = r.out.substr(r.out.find("\"app\": "));
    EXPECT_NE(app.find("\"shouMoney\": true"), std::string::npos) << app;
    EXPECT_NE(app.find("\"languageIndex\": 5"), std::string::npos) << app;
    std::string hostSection = r.out.substr(r.out.find("\"host\": "));
    EXPECT_NE(hostSection.find("\"kind\": \"scripted\""), std::string::npos) << hostSection;
    EXPECT_NE(hostSection.find("\"method\": \"getCountry\""), std::string::npos) << hostSection;
    EXPECT_NE(hostSection.find("\"method\": \"getAF\""), std::string::npos) << hostSection;
    EXPECT_NE(
        hostSection.find("{\"time\": 2, \"message\": \"OnAppsFlyerReturnStatus\", \"argument\": \"1\"}"),
        std::string::npos)
        << hostSection;

    RunResult none = runProgram("--headless --seconds 3 --dump -");
    ASSERT_EQ(none.rc, 0);
    EXPECT_NE(none.out.find("\"host\": {\"kind\": \"none\", \"calls\": [], \"messages\": []}"),
              std::string::npos);
    // The counterpart of the true above: without the host's message the flag stays false.
    EXPECT_NE(none.out.find("\"shouMoney\": false"), std::string::npos);

    // Opening the file again empties it, so it holds just this one line, an answer with no value.
    std::ofstream(host) << "answer getAF\n";
    EXPECT_EQ(runProgram("--headless --host " + host.string()).rc, 2);
    EXPECT_EQ(runProgram("--headless --host " + (dir / "missing.txt").string()).rc, 2);
}

} // namespace
