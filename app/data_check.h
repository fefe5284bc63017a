#pragma once
// The game's data folder checked before anything starts: a folder with parts missing would
// show a blank window and a page of warnings.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Nothing when `dir` holds every level, every currency list and the art; otherwise one line
// that names the folder and what is missing ("… the data folder /x lacks Levels/17.txt and
// MoneyList/Korea.txt").
std::optional<std::string> missingData(const std::filesystem::path& dir);

} // namespace app
