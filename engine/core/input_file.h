#pragma once
// Files named from outside (a script, a host file, a recording, a level file, a tool's input):
// read only when they are regular files, and only up to a size that fits their kind, so a
// folder, a FIFO, /dev/zero or a runaway file is one line of error at once and in little memory.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Size limits by kind of input.
inline constexpr std::size_t kSmallInputBytes = 4u << 20;  // scripts, host files, level files, lists
inline constexpr std::size_t kRecordingBytes = 256u << 20; // hours of recorded play

struct InputFile {
    std::string text;  // the whole content, when read
    std::string error; // otherwise the one-line reason: cannot read the script "x.txt": it is a folder
    explicit operator bool() const { return error.empty(); }
};

// `what` names the kind of file for the error line ("the script").
InputFile readInputFile(const std::filesystem::path& path, std::size_t maxBytes,
                        std::string_view what = "the file");

} // namespace engine
