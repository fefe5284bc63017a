#pragma once
// What the editor is working on, kept for the whole run: the level, its file, the chosen map
// code and tool, the selection and the scroll. It outlives the editor scene, so a level tried
// in the game comes back as it was.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/level_document.h"

namespace editor {

enum class Tool { Paint, Fill, Select };

struct EditorSession {
    LevelDocument document;
    std::optional<std::filesystem::path> file; // none: never saved
    int code = 1;                              // the palette entry painted with
    Tool tool = Tool::Paint;
    std::optional<CellRect> selection;
    int firstRow = 0;    // the top row in view
    std::string message; // the last thing said to the designer (saved, why not…)
    // The list of recent files (none: not kept, as in headless runs) and what it holds.
    std::optional<std::filesystem::path> recentList;
    std::vector<std::filesystem::path> recent;
    // Opening another file over unsaved work asks for a second tap on the same entry.
    std::optional<std::filesystem::path> dropAsked;

    // Reads a level file; false (with the message set) when it cannot be read.
    bool open(const std::filesystem::path& path);
    // Writes the level to its file, or to `path` (Save As, which becomes the file). False, with
    // the message saying why, when the game would refuse the level or the file cannot be written;
    // nothing on disk changes then.
    bool save(const std::optional<std::filesystem::path>& path = std::nullopt);

    // Opens a recent file; over unsaved steps only at the second ask.
    bool openRecent(std::size_t index);
    // Notes the file in the recent list (when one is kept).
    void remember();

    // The dump's "editor" section.
    std::string report() const;

    static EditorSession& get();
};

} // namespace editor
