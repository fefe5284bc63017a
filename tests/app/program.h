#pragma once
// Runs the real program, as a player's bot, CI or a developer would, in a fresh directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_command.h"

namespace test {

struct RunResult {
    int rc;
    std::string out; // standard output, and standard error when asked for
};

// Standard error is dropped unless withErrors; then it follows the output.
inline RunResult runProgram(const std::string& args, bool withErrors = false) {
    std::string cmd = std::string(QUILLORY_BINARY) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    CommandRun run = runCommand(cmd);
    return {run.rc, std::move(run.out)};
}

// Standard output and standard error apart, for checking what a run said on each.
struct SplitRun {
    int rc;
    std::string out, err;
};
inline SplitRun runProgramSplit(const std::string& args) {
    namespace fs = std::filesystem;
    fs::path errFile = fs::temp_directory_path() / ("quillory-stderr-" + std::to_string(getpid()) + ".txt");
    std::string cmd = std::string(QUILLORY_BINARY) + " " + args + " 2>" + errFile.string();
    CommandRun run = runCommand(cmd);
    SplitRun out{run.rc, std::move(run.out), {}};
    std::ifstream e(errFile, std::ios::binary);
    std::stringstream s;
    s << e.rdbuf();
    out.err = s.str();
    fs::remove(errFile);
    return out;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The command that runs a program with a window under Xvfb. Each test looks for a free display
// from a number of its own, so that tests running at the same time do not race for one. The X11
// and D-Bus libraries behind a real window keep some memory to the end, so the sanitizer build
// checks leaks only in the headless runs.
inline std::string underXvfb(const std::string& command) {
    static int calls = 0;
    int from = 100 + (static_cast<int>(getpid()) * 13 + 37 * ++calls) % 800;
    return "env -u SDL_VIDEODRIVER ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
           "xvfb-run -a -n " +
           std::to_string(from) + " -s '-screen 0 800x900x24' " + command;
}

inline bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A test with its own empty directory, removed afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        auto* t = ::testing::UnitTest::GetInstance();
        std::string name = std::string(t->current_test_info()->test_suite_name()) + "-" +
                           std::to_string(getpid()) + "-" + t->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("quillory-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

} // namespace test
