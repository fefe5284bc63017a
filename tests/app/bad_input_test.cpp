// The program faced with bad input, as a new user or a hostile file would: one clear line and
// exit code 2 for a mistake on the command line or in its files; a broken level is a message on
// screen, never a game; a signal stops a run cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/app/program.h"
#include "tests/support/utf8.h"

namespace {

using test::validUtf8;

namespace fs = std::filesystem;
using SplitRun = test::SplitRun;

SplitRun runProgram(const std::string& args) {
    return test::runProgramSplit(args);
}

// The value of "error" in the dump's game section as written in the JSON ("" when null).
std::string gameError(const std::string& dump) {
    auto at = dump.find("\"error\": \"");
    if (at == std::string::npos) return {};
    std::string out;
    for (at += 10; at < dump.size() && dump[at] != '"'; ++at) {
        if (dump[at] == '\\' && at + 1 < dump.size()) out += dump[at++];
        out += dump[at];
    }
    return out;
}

// The lines of standard error that say something is wrong (the game's diagnostic lines, such
// as "scene loaded", are left out).
std::vector<std::string> complaints(const std::string& err) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < err.size()) {
        std::size_t nl = err.find('\n', pos);
        std::string line = err.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? err.size() : nl + 1;
        for (const char* word : {"cannot", "could not", "needs", "unknown", "no UI object", "error", "usage"})
            if (line.find(word) != std::string::npos) {
                out.push_back(line);
                break;
            }
    }
    return out;
}

class BadInputTest : public test::ProgramTest {
  protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};

TEST_F(BadInputTest, MistakesGiveOneLineAndExitCodeTwo) {
    fs::path unknownTap = write("tap.txt", "at 0.2 tap NoSuchButton\n");
    fs::path fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::path huge = dir / "huge.txt";
    fs::resize_file(write("huge.txt", ""), std::uintmax_t{1} << 33); // sparse: 8 GB of nothing
    auto started = std::chrono::steady_clock::now();
    struct Case {
        const char* name;
        std::string args;
    } cases[] = {
        {"unknown option", "--bogus"},
        {"a lifetime of seconds", "--headless --seconds 1e300"},
        {"no frame at all", "--headless --seconds 0.001"},
        {"too many frames", "--headless --frames 99999999999"},
        {"a folder as the script", "--headless --script " + dir.string()},
        {"a tap on nothing", "--headless --seconds 1 --script " + unknownTap.string()},
        {"a dump to a full disk", "--headless --frames 1 --dump /dev/full"},
        {"a screenshot to a full disk", "--headless --frames 1 --screenshot /dev/full"},
        // Files that are not files, read at once in little memory.
        {"an endless script", "--headless --script /dev/zero"},
        {"a FIFO as the script", "--headless --script " + fifo.string()},
        {"an endless recording", "--headless --replay /dev/zero"},
        {"a FIFO as the recording", "--headless --replay " + fifo.string()},
        {"a folder as the host file", "--headless --host " + dir.string()},
        {"an endless host file", "--headless --host /dev/zero"},
        {"a folder as the level file", "--headless --level-file " + dir.string()},
        {"a script beyond any size", "--headless --script " + huge.string()},
        // Output that could never be written, said before the run.
        {"a recording into a folder", "--headless --seconds 100000 --record " + dir.string()},
        {"a dump into no folder",
         "--headless --seconds 100000 --dump " + (dir / "no" / "dump.json").string()},
        {"a screenshot into no folder", "--headless --seconds 100000 --screenshot /no-such-folder/s.png"},
        {"a recording in a folder it cannot write",
         "--headless --seconds 100000 --record /proc/quillory.rec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplitRun r = runProgram(c.args);
        EXPECT_EQ(r.rc, 2) << r.err;
        std::vector<std::string> said = complaints(r.err);
        ASSERT_EQ(said.size(), 1u) << r.err;
        EXPECT_EQ(said[0].rfind("quillory: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("usage"), std::string::npos) << r.err;
    }
    // Not one of them waited for the FIFO's writer or played the 100000 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
}

// Text from a file or the command line comes back in a message escaped and cut: nothing it holds
// reaches the terminal as a control sequence.
TEST_F(BadInputTest, MessagesRepeatInputEscapedAndCut) {
    const std::string esc = "\x1b]0;owned\x07\x1b[2J";
    fs::path host = write("host.txt", "answer getCountry \"ng\"\nnonsense " + esc + "\n");
    fs::path rec = write("version.rec", "quillory-recording 1\nversion " + esc + std::string(5000, 'v') +
                                            "\nrecorded headless\nseed 1\nclock 5\n"
                                            "frame 1 00000000 00000000 dt 0.5\nend 1 0000000000000000\n");
    fs::path script = write("script.txt", "at 0.1 tap " + esc + "\n");
    for (const std::string& args :
         {"--headless --host " + host.string(), "--headless --replay " + rec.string(),
          "--headless --seconds 1 --script " + script.string()}) {
        SCOPED_TRACE(args);
        SplitRun r = runProgram(args);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 2000u) << r.err;
        EXPECT_TRUE(validUtf8(r.err));
    }
}

// One copy of the game per profile: a second copy on a profile in use says so and leaves it.
TEST_F(BadInputTest, ASecondCopyOnAProfileInUseStops) {
    fs::path profile = dir / "profile";
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl(QUILLORY_BINARY, QUILLORY_BINARY, "--headless", "--seconds", "31536000", "--profile",
              profile.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    SplitRun second = runProgram("--headless --frames 1 --profile " + profile.string());
    EXPECT_EQ(second.rc, 2) << second.err;
    EXPECT_EQ(complaints(second.err).size(), 1u) << second.err;
    EXPECT_NE(second.err.find("another copy of the game is using it"), std::string::npos) << second.err;
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    // Once the first copy is gone the profile is free again.
    EXPECT_EQ(runProgram("--headless --frames 1 --profile " + profile.string()).rc, 0);
}

// Bytes a level file may hold whatever they are: the message on screen shows them escaped and
// the dump stays valid UTF-8 JSON.
TEST_F(BadInputTest, ABrokenLevelIsAMessageWithItsBytesEscaped) {
    struct Case {
        const char* name;
        std::string level;
        const char* says;
    } cases[] = {
        {"control bytes", "MODE 0\nSIZE 11/70\n1 2 \x01\xEF\xBB\xBF\x7F\xFF\xC3 3\n", "\\\\x01\\\\u{FEFF}"},
        {"empty file", "", "empty"},
        {"blank file", "\n  \n\t\n", "empty"},
        {"Rounded without centre ball", "MODE 1\nSIZE 11/70\nLIMIT 0/20\n1 2 3 1 2 3\n", "centre ball"},
        {"moves beyond any counter", "MODE 0\nSIZE 11/70\nLIMIT 0/2147483647\n1 1 1\n", "9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path level = write("level.txt", c.level);
        fs::path png = dir / "shot.png";
        SplitRun r = runProgram("--headless --seconds 2 --profile " + (dir / "profile").string() +
                                " --level-file " + level.string() + " --dump - --screenshot " + png.string());
        ASSERT_EQ(r.rc, 0) << r.err;
        EXPECT_TRUE(validUtf8(r.out));
        std::string error = gameError(r.out);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(r.out.find("\"status\": \"Win\""), std::string::npos);
        EXPECT_TRUE(fs::exists(png));
    }
}

// SIGTERM, SIGINT or SIGHUP (the terminal closed) stops a run, headless or in the window, at the
// next frame; it saves as any run's end does, writes its recording and reports the signal in its
// exit code.
TEST_F(BadInputTest, SignalsStopARunCleanly) {
    for (bool window : {false, true})
        for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(window ? "window, " : "headless, ") + strsignal(signo));
            std::string name = (window ? "window" : "headless") + std::to_string(signo);
            fs::path profile = dir / name, rec = dir / (name + ".rec");
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (window)
                    execl(QUILLORY_BINARY, QUILLORY_BINARY, "--level", "1", "--profile", profile.c_str(),
                          "--record", rec.c_str(), static_cast<char*>(nullptr));
                else
                    execl(QUILLORY_BINARY, QUILLORY_BINARY, "--headless", "--seconds", "31536000", "--level",
                          "1", "--profile", profile.c_str(), "--record", rec.c_str(),
                          static_cast<char*>(nullptr));
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            kill(child, signo);
            int status = 0;
            pid_t done = 0;
            for (int i = 0; i < 100 && done == 0; ++i) {
                done = waitpid(child, &status, WNOHANG);
                if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (done == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                FAIL() << "the run did not stop within 10 s";
            }
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 128 + signo);
            // The store it leaves opens, passes a full check and holds what the scene writes as it
            // ends (the lives timer).
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((profile / "settings.db").c_str(), &db), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
            sqlite3_finalize(s);
            sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'RestLifeTimer'", -1, &s, nullptr);
            EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
            sqlite3_finalize(s);
            sqlite3_close(db);
            EXPECT_EQ(test::readText(rec).rfind("quillory-recording ", 0), 0u);
            EXPECT_NE(test::readText(rec).find("\nend "), std::string::npos);
        }
}

} // namespace
