/*
 * Keeps a most-recent-first list of paths in a small text file. Nothing is cached between calls:
 * rememberRecentFile reads the list back through readRecentFiles, changes it in memory and
 * rewrites the whole file. Callers pass the list's location themselves, normally from
 * recentFilesPath.
 */
#include "editor/recent_files.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "engine/core/input_file.h"
#include "engine/core/log.h"
#include "engine/core/write_file.h"

namespace editor {

namespace fs = std::filesystem;

std::optional<fs::path> recentFilesPath() {
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "quillory" / "editor-recent.txt";
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".config" / "quillory" / "editor-recent.txt";
    return std::nullopt;
}

std::vector<fs::path> readRecentFiles(const fs::path& list) {
    std::vector<fs::path> out;
    std::error_code ec;
    // A list that does not exist yet returns here, before the read, so a first run logs no
    // warning.
    if (!fs::exists(list, ec)) return out;
    engine::InputFile in = engine::readInputFile(list, engine::kSmallInputBytes, "the recent files list");
    if (!in) {
        engine::Log::warn("{}", in.error);
        return out;
    }
    std::istringstream lines(in.text);
    std::string line;
    while (std::getline(lines, line) && out.size() < kRecentFiles) {
        // getline strips only the '\n', so a CRLF file would otherwise leave '\r' in each path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        fs::path p(line);
        // Of duplicates the first, newest entry stays; skipped lines do not use up a slot.
        if (line.empty() || !p.is_absolute() || std::find(out.begin(), out.end(), p) != out.end()) continue;
        out.push_back(p);
    }
    return out;
}

bool rememberRecentFile(const fs::path& list, const fs::path& file) {
    std::error_code ec;
    // Normalising lets /a/../b and /b match as one entry; symlinks are not resolved.
    fs::path absolute = fs::absolute(file, ec).lexically_normal();
    if (ec) return false;
    std::vector<fs::path> files = readRecentFiles(list);
    files.erase(std::remove(files.begin(), files.end(), absolute), files.end());
    files.insert(files.begin(), absolute);
    // Six entries plus a new file make seven, so the oldest drops off.
    if (files.size() > kRecentFiles) files.resize(kRecentFiles);
    std::string text;
    for (const fs::path& p : files) {
        std::string s = p.string();
        if (s.find('\n') != std::string::npos) continue; // a name a line cannot hold
        text += s + "\n";
    }
    fs::create_directories(list.parent_path(), ec);
    std::string why;
    if (!engine::writeFileAtomically(list, text, &why)) {
        engine::Log::warn("the recent files list {} cannot be written: {}", list.string(), why);
        return false;
    }
    return true;
}

} // namespace editor
