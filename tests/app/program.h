#pragma once
// Runs the real program (headless, as a player's bot or CI would) and collects what it said.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace test {

struct RunResult {
    int rc;          // exit code; -1 when it did not exit by itself
    std::string out; // standard output
    std::string err; // standard error
};

inline RunResult runProgram(const std::string& args) {
    namespace fs = std::filesystem;
    fs::path errFile = fs::temp_directory_path() / ("quillory-stderr-" + std::to_string(getpid()) + ".txt");
    std::string cmd = std::string(QUILLORY_BINARY) + " " + args + " 2>" + errFile.string();
    RunResult r{-1, {}, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return r;
}

} // namespace test
