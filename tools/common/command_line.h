#pragma once
// The developer tools' command line: the game's option rules (engine/core/command_line.h) with
// this build's version for --version.
#include <string>

#include "app/version.h"
#include "engine/core/command_line.h"

namespace tools {

inline engine::CommandLine commandLine(std::string program, std::string about) {
    return engine::CommandLine(std::move(program), std::move(about), app::buildVersion());
}

} // namespace tools
