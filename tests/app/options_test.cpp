// The game's command line: what it takes, what it refuses (one line, exit code 2), and that
// --help, the manual page and README list the same options.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>

#include "app/options.h"
#include "tests/app/program.h"

namespace {

using Parsed = std::variant<app::Options, engine::CommandLineStop>;

// Calls the parser in-process, without a program name in front of the arguments, so the tests
// built on it need no child process. The result holds either the options or a stop with its text
// and exit code.
Parsed parse(std::vector<std::string> a) {
    return app::parseOptions(a);
}

TEST(OptionsTest, ReadsEveryOption) {
    // Mixes the two ways to give a value, "--frames=120" in one argument and "--script s.txt" in
    // two. The closing "--" has nothing after it and must be accepted; a word after it would count
    // as a stray argument, as a case further down shows.
    auto r = parse(
        {"--headless", "--frames=120", "--script", "s.txt",     "--dump",          "-",       "--screenshot",
         "o.png",      "--seed",       "42",       "--profile", "/tmp/p",          "--level", "300",
         "--window",   "300x600",      "--host",   "h.txt",     "--debug-physics", "--"});
    // An ASSERT, because std::get below throws when the variant holds the other type. The text
    // streamed here is evaluated only on failure, when the stop is what the variant holds.
    ASSERT_TRUE(std::holds_alternative<app::Options>(r)) << std::get<engine::CommandLineStop>(r).text;
    const auto& o = std::get<app::Options>(r);
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.debugPhysics);
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.script, "s.txt");
    EXPECT_EQ(*o.dump, "-");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.level, 300);
    EXPECT_EQ(o.windowWidth, 300);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.windowSet);
    EXPECT_EQ(*o.host, "h.txt");
    // --seconds needs a parse of its own, since it is refused together with --frames.
    auto seconds = parse({"--headless", "--seconds=2.5"});
    ASSERT_TRUE(std::holds_alternative<app::Options>(seconds));
    EXPECT_DOUBLE_EQ(*std::get<app::Options>(seconds).seconds, 2.5);
}

TEST(OptionsTest, HelpAndVersionStopWithExitCodeZero) {
    for (const char* a : {"--help", "-h"}) {
        // The help option comes after a complete, valid option, so it has to stop the parse from
        // any later position too.
        auto r = parse({"--level", "2", a});
        ASSERT_TRUE(std::holds_alternative<engine::CommandLineStop>(r)) << a;
        EXPECT_EQ(std::get<engine::CommandLineStop>(r).exitCode, 0);
        EXPECT_NE(std::get<engine::CommandLineStop>(r).text.find("--replay FILE"), std::string::npos);
    }
    auto v = parse({"--version"});
    ASSERT_TRUE(std::holds_alternative<engine::CommandLineStop>(v));
    EXPECT_EQ(std::get<engine::CommandLineStop>(v).exitCode, 0);
    EXPECT_EQ(std::get<engine::CommandLineStop>(v).text.rfind("quillory 2021", 0), 0u);
}

TEST(OptionsTest, MistakesGiveOneClearLine) {
    struct Case {
        // A part of the message that must appear in it, not the whole message.
        std::vector<std::string> args;
        std::string says;
    };
    // 20 << 20 is 20 * 1,048,576 = 20,971,520 characters, the count the last case expects in its
    // message. The case that puts "--" in front of it checks only how the count ends.
    const std::string huge(20 << 20, 'x');
    std::vector<Case> cases = {
        {{"--level", "zero"}, "--level needs a whole number from 1 to 300, not 'zero'"},
        {{"--level", "0"}, "--level needs a whole number from 1 to 300"},
        {{"--level", "301"}, "not '301'"},
        {{"--level=301"}, "not '301'"},
        {{"--level", "2", "--level", "3"}, "--level is given more than once"},
        {{"--headless", "--headless"}, "--headless is given more than once"},
        {{"--frames"}, "--frames needs a value"},
        {{"--host"}, "--host needs a value"},
        {{"--host="}, "--host needs a value"},
        {{"--headless", "--frames", "10", "--seconds", "2"}, "not both"},
        {{"--headless", "--seconds", "nan"}, "--seconds needs a number"},
        {{"--headless", "--seconds", "1e9"}, "--seconds needs a number"},
        {{"--dump", "-"}, "need --headless"},
        {{"--window", "450by800"}, "--window needs a size such as 450x800, not '450by800'"},
        {{"--window", "80x800"}, "--window needs a size"},
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus=1'"},
        {{"-x"}, "unknown option '-x'"},
        {{"level"}, "unexpected argument 'level'"},
        {{"--", "--level"}, "unexpected argument '--level'"},
        {{"--headless=1"}, "--headless takes no value"},
        {{"--level", "2", "--level-file", "x"}, "not both"},
        {{"--replay", "r.rec", "--level", "3"}, "does not take --level"},
        {{"--replay", "r.rec", "--headless", "--seconds", "3"}, "does not take --seconds"},
        {{"--replay", "r.rec", "--frames", "3"}, "need --headless"},
        {{"--replay", "r.rec", "--record", "again.rec"}, "does not take --record"},
        {{"--replay", "r.rec", "--host", "h.txt"}, "does not take --host"},
        {{"--record"}, "--record needs a value"},
        // Outside input comes back escaped and cut.
        {{"--level", "1\x1b]0;x\x07"}, "not '1\\x1B]0;x\\x07'"},
        {{"--" + huge}, "bytes)'"},
        {{"--level", huge}, "(20971520 bytes)'"},
    };
    for (auto& c : cases) {
        auto r = parse(c.args);
        ASSERT_TRUE(std::holds_alternative<engine::CommandLineStop>(r)) << c.args[0];
        const auto& stop = std::get<engine::CommandLineStop>(r);
        EXPECT_EQ(stop.exitCode, 2) << c.says;
        EXPECT_NE(stop.text.find(c.says), std::string::npos) << stop.text;
        // The parser's text carries no line break of its own; the program's output does end in
        // one, as the test of the whole program below expects.
        EXPECT_EQ(stop.text.find('\n'), std::string::npos) << c.says;
        // This bound is what proves the cut: the 20 MB arguments would otherwise come back whole.
        EXPECT_LT(stop.text.size(), 400u) << c.says;
    }
}

// A separate suite name is needed because GoogleTest does not let TEST and TEST_F share one, and
// OptionsTest above uses plain TEST.
class OptionsProgramTest : public test::ProgramTest {};

TEST_F(OptionsProgramTest, TheProgramSaysAMistakeInOneLineAndExitsWithTwo) {
    auto bad = test::runProgramSplit("--level 301");
    EXPECT_EQ(bad.rc, 2);
    EXPECT_EQ(bad.out, "");
    // Compared whole, with prefix, hint and line break, where the parser's cases look only for a
    // part.
    EXPECT_EQ(bad.err,
              "quillory: --level needs a whole number from 1 to 300, not '301' (see quillory --help)\n");
    auto version = test::runProgramSplit("--version");
    EXPECT_EQ(version.rc, 0);
    EXPECT_EQ(version.out.rfind("quillory 2021", 0), 0u);
    auto help = test::runProgramSplit("--help");
    EXPECT_EQ(help.rc, 0);
    EXPECT_EQ(help.err, "");
}

// The option names a text lists: "--name" words, in the form given by `pattern`.
std::set<std::string> optionNames(const std::string& text, const std::regex& pattern) {
    // A set drops repeats and sorts the names, so the lists compare equal whatever order each text
    // uses.
    std::set<std::string> names;
    // The iterator refers to the text and the pattern without copying them. Both outlive the loop,
    // even a regex written directly in the call, and the names are copied out as strings. Each
    // pattern must have a first group that captures the name.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        names.insert((*it)[1].str());
    return names;
}

TEST_F(OptionsProgramTest, HelpManualPageAndReadmeListTheSameOptions) {
    auto help = test::runProgramSplit("--help");
    // Each option's line of --help starts with its names.
    auto listed = optionNames(help.out, std::regex(R"(\n\s+(?:-\w,)?(--[a-z][a-z-]*))"));
    // Guards the comparisons below: if the pattern stopped matching the help's layout, empty or
    // short lists could agree with each other and prove nothing.
    ASSERT_GT(listed.size(), 15u) << help.out;

    // The manual page: each option is a tagged paragraph ".TP" with the option in bold.
    std::string manual = test::readText(std::string(QUILLORY_SOURCE_DIR) + "/packaging/quillory.6");
    // The page writes each hyphen as a backslash and a hyphen, so the captured name still holds
    // the backslashes, as in "\-\-level\-file".
    auto inManual =
        optionNames(manual, std::regex(R"(\.TP\n\.B[IR]? (?:\\-\w ", " )?(\\-\\-[a-z](?:[a-z]|\\-)*))"));
    std::set<std::string> manualNames;
    // Turns "\-\-level\-file" into "--level-file", the form --help uses.
    for (std::string n : inManual) manualNames.insert(std::regex_replace(n, std::regex(R"(\\-)"), "-"));
    EXPECT_EQ(manualNames, listed);

    // README's command line: the options it explains, each as "- `--name ...`".
    std::string readme = test::readText(std::string(QUILLORY_SOURCE_DIR) + "/README.md");
    auto from = readme.find("## Command line");
    // Searching from one past the heading's start keeps it from finding itself. If this is the
    // last section, the result is npos and substr below simply runs to the end of the text.
    auto to = readme.find("\n## ", from + 1);
    ASSERT_NE(from, std::string::npos);
    auto inReadme =
        optionNames(readme.substr(from, to - from), std::regex(R"(\n- `(?:-\w, )?(--[a-z][a-z-]*))"));
    EXPECT_EQ(inReadme, listed);
}

} // namespace

// `bash scripts/run --headless --dump -` prints the game's JSON and nothing else: the install
// check and the build write to standard error. The build is a stand-in `cmake` that talks on
// standard output as the real one does (a real build here could relink the program under the
// tests running beside this one).
TEST_F(OptionsProgramTest, ScriptsRunKeepsStandardOutputForTheGame) {
    namespace fs = std::filesystem;
    fs::path build = QUILLORY_BUILD_DIR, source = QUILLORY_SOURCE_DIR;
    // The script is told only the build folder's name, through QUILLORY_PRESET, so the test
    // applies only to a build directly under the source tree's build/ folder.
    if (build.parent_path() != source / "build") GTEST_SKIP() << "built outside the tree's build/ folder";
    fs::create_directories(dir / "bin");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before it is made executable and run. "$*" repeats the arguments it was called with.
    std::ofstream(dir / "bin" / "cmake") << "#!/bin/sh\n"
                                            "echo \"[100%] Built target quillory ($*)\"\n";
    fs::permissions(dir / "bin" / "cmake", fs::perms::owner_all);
    fs::path out = dir / "out.json", err = dir / "err.txt";
    std::string cmd = "PATH=" + (dir / "bin").string() +
                      ":$PATH QUILLORY_PRESET=" + build.filename().string() + " bash " +
                      (source / "scripts" / "run").string() + " --headless --frames 2 --dump - >" +
                      out.string() + " 2>" + err.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << test::readText(err);
    EXPECT_NE(test::readText(err).find("Built target quillory"), std::string::npos); // the build ran
    auto direct = test::runProgramSplit("--headless --frames 2 --dump -");
    ASSERT_EQ(direct.rc, 0);
    // Makes sure the reference output is a dump, so that the comparison below cannot pass on two
    // empty outputs. That comparison also relies on two runs of 2 frames giving identical bytes.
    ASSERT_EQ(direct.out.substr(0, 1), "{");
    EXPECT_EQ(test::readText(out), direct.out);
}

// A data folder with parts missing stops the run with one line that names them, before a
// window opens.
TEST_F(OptionsProgramTest, AMissingOrIncompleteDataFolderIsOneLineAndExitCodeTwo) {
    namespace fs = std::filesystem;
    auto whole = test::runProgramSplit("--headless --frames 2");
    ASSERT_EQ(whole.rc, 0) << whole.err; // the tree's own data is whole
    fs::path data = dir / "data";
    fs::create_directories(data / "Levels");
    fs::create_directories(data / "art");
    // One byte per level is enough, as the expected message names only what is absent: level 17,
    // left out here, and MoneyList, which is never created.
    for (int n = 1; n <= 300; ++n)
        if (n != 17) std::ofstream(data / "Levels" / (std::to_string(n) + ".txt")) << "x";
    std::ofstream(data / "art" / "ball.svg") << "<svg/>";
    // The text must start the error output. The second case ends in a line break and so fixes the
    // whole line, while the first leaves its ending open.
    struct Case {
        fs::path folder;
        std::string says;
    } cases[] = {
        {dir / "nowhere", "quillory: no data folder at " + (dir / "nowhere").string()},
        {data, "quillory: the data folder " + data.string() +
                   " lacks Levels/17.txt and the currency lists (MoneyList/)\n"},
    };
    for (const Case& c : cases)
        for (const char* run : {"--headless --frames 2", "--window 450x800"}) {
            std::string cmd = "QUILLORY_DATA_DIR=" + c.folder.string() + " " + QUILLORY_BINARY + " " + run +
                              " --profile " + (dir / "p").string() + " 2>" + (dir / "err.txt").string();
            // std::system returns a wait status, not the exit code, hence WEXITSTATUS.
            int status = std::system(cmd.c_str());
            EXPECT_EQ(WEXITSTATUS(status), 2) << cmd;
            std::string err = test::readText(dir / "err.txt");
            EXPECT_EQ(err.rfind(c.says, 0), 0u) << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
}

// A window run where no display answers says so instead of running unseen.
TEST_F(OptionsProgramTest, AWindowWithoutADisplaySaysSoAndStops) {
    // Both display variables are removed, and so is SDL's driver override, which could otherwise
    // select a driver that needs no display. If the program hung, timeout would end it after 30 s
    // with exit code 124 and the check for 1 would fail.
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 ") +
                      QUILLORY_BINARY + " --profile " + (dir / "p").string() + " 2>" +
                      (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(test::readText(dir / "err.txt").find("quillory: no display to show the window on"),
              std::string::npos)
        << test::readText(dir / "err.txt");
}
