#pragma once
// Writing a file so that no reader ever sees half of it: the text goes to a temporary file in the
// same folder, is flushed to the disk, and then takes the name in one rename. A crash, a full disk
// or a kill leaves the old file (or none) and at most a temporary file, never a cut one.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False, with the reason in *why, when the text could not be written whole. A target that exists
// and is not a regular file (a terminal, a pipe, /dev/null) is written in place.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view text, std::string* why);

} // namespace engine
