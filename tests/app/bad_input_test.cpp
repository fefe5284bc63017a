// The program faced with bad input, as a new user or a hostile file would: one clear line and
// exit code 2 for a mistake on the command line or in its files; a broken level is a message on
// screen, never a game; a signal stops a run cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// SIGTERM or SIGINT stops a headless run at the next frame; it saves as any run's end does and
// reports the signal in its exit code.
TEST_F(BadInputTest, SignalsStopAHeadlessRunCleanly) {
    for (int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        fs::path profile = dir / ("profile" + std::to_string(signo));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(QUILLORY_BINARY, QUILLORY_BINARY, "--headless", "--seconds", "31536000", "--level", "1",
                  "--profile", profile.c_str(), static_cast<char*>(nullptr));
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
    }
}

} // namespace
