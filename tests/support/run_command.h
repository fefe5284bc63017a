#pragma once
// Runs a shell command line and collects what it writes on standard output, with its exit code
// (-1 when it could not start or did not exit by itself).
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace test {

struct CommandRun {
    int rc = -1;
    std::string out;
};

inline CommandRun runCommand(const std::string& command) {
    CommandRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace test
