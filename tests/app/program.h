#pragma once
// Runs the real program, as a player's bot, CI or a developer would, in a fresh directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace test {

struct RunResult {
    int rc;
    std::string out; // standard output, and standard error when asked for
};

// Standard error is dropped unless withErrors; then it follows the output.
inline RunResult runProgram(const std::string& args, bool withErrors = false) {
    std::string cmd = std::string(QUILLORY_BINARY) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A test with its own empty directory, removed afterwards.
class ProgramTest : public ::testing::Test {
  protected:
    std::filesystem::path dir;
    void SetUp() override {
        auto* t = ::testing::UnitTest::GetInstance();
        std::string name = std::string(t->current_test_info()->test_suite_name()) + "-" +
                           std::to_string(t->random_seed()) + "-" + t->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = std::filesystem::temp_directory_path() / ("quillory-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

} // namespace test
