// The developer tools faced with a write that fails or a level that is not there: one line on
// standard error and an exit code that says so, never a report of success.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"

namespace {

struct ToolRun {
    int rc = -1;
    std::string err;
};

ToolRun run(const std::string& command) {
    test::CommandRun run = test::runCommand(command + " 2>&1 >/dev/null");
    return {run.rc, std::move(run.out)};
}

TEST(ToolFailures, AFailedWriteOrAMissingLevelIsAnError) {
    struct Case {
        const char* name;
        std::string command, says;
    } cases[] = {
        {"contact sheet to a full disk", std::string(QUILLORY_ARTSHEET) + " --out /dev/full",
         "could not write"},
        {"bot's picture to a full disk",
         std::string(QUILLORY_BOT) + " --levels 1 --seeds 1 --screenshot /dev/full", "could not write"},
        // Past the shipped levels: refused by the command line's range.
        {"mix of a level that does not exist", std::string(QUILLORY_MIXCHECK) + " --level 99999",
         "--level needs a whole number from 1 to 300, not '99999'"},
        {"mix to a full disk", std::string(QUILLORY_MIXCHECK) + " --level 2 --seconds 1 --out /dev/full",
         "cannot write"},
        {"mix of an endless script", std::string(QUILLORY_MIXCHECK) + " --script /dev/zero",
         "not a regular file"},
        {"level to a full disk",
         std::string(QUILLORY_LEVELGEN) +
             " --seed 1 --mode vertical --shape waves --difficulty 0.3 --out /dev/full",
         "/dev/full"},
        {"a folder as the manifest", std::string(QUILLORY_LEVELGEN) + " --manifest / --out-dir /tmp",
         "folder"},
        {"an endless manifest", std::string(QUILLORY_LEVELGEN) + " --manifest /dev/zero --out-dir /tmp",
         "not a regular file"},
        {"level table to a full disk",
         std::string(QUILLORY_LEVELREPORT) +
             " report --levels 1 --casual-seeds 1 --perfect-seeds 1 --markdown /dev/full",
         "/dev/full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = run(c.command);
        EXPECT_NE(r.rc, 0) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

} // namespace
