#pragma once
// Reading and writing the level tools' files with the care their inputs and outputs need: an input
// is read only when it is a regular file of a bounded size, and a write that did not reach the
// file in full (a full disk) is reported as the failure it is.
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace levelgen {

// The text of a regular file of at most `limit` bytes (index 0), or what is wrong with it (index 1).
std::variant<std::string, std::string> readInput(const std::filesystem::path& file, std::uintmax_t limit);

// Writes `text` to `file`; false (with errno set) when any of it could not be written.
bool writeOutput(const std::filesystem::path& file, const std::string& text);

} // namespace levelgen
