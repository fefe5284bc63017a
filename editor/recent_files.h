#pragma once
// The level files opened or saved last, newest first, kept between runs in the designer's
// configuration folder ($XDG_CONFIG_HOME/quillory/editor-recent.txt, else
// ~/.config/quillory/editor-recent.txt): one absolute path a line.
#include <filesystem>
#include <optional>
#include <vector>

namespace editor {

inline constexpr std::size_t kRecentFiles = 6;

// Where the list is kept; nothing when the designer has no home folder.
std::optional<std::filesystem::path> recentFilesPath();

// The list in the file (missing or unreadable: empty; lines that are no absolute path skipped).
std::vector<std::filesystem::path> readRecentFiles(const std::filesystem::path& list);
// Puts `file` first (once), keeps the newest kRecentFiles and writes the list back. False when
// the list could not be written (the editing goes on).
bool rememberRecentFile(const std::filesystem::path& list, const std::filesystem::path& file);

} // namespace editor
