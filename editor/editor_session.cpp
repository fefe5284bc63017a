/*
 * Holds the one level being edited and moves it between memory and disk. A successful open or save
 * ends in remember, which passes the file to the recent list and reads back the entries that
 * openRecent picks from by index. Both leave a sentence for the designer in message, whether they
 * succeed or not. report turns the same state into one JSON object for the dump.
 */
#include "editor/editor_session.h"

#include "editor/recent_files.h"

#include "engine/core/input_file.h"
#include "engine/core/json.h"
#include "engine/core/report.h"
#include "engine/core/write_file.h"
#include "field/level_data.h"

namespace editor {

EditorSession& EditorSession::get() {
    static EditorSession session;
    return session;
}

bool EditorSession::open(const std::filesystem::path& path) {
    engine::InputFile in = engine::readInputFile(path, engine::kSmallInputBytes, "the level file");
    if (!in) {
        message = in.error;
        return false;
    }
    // Nothing is replaced until the read has succeeded, so a failed open keeps the current level,
    // file and selection. The selection and scroll refer to rows of the old level, so they are
    // reset with it.
    document = LevelDocument::fromText(in.text);
    file = path;
    selection.reset();
    firstRow = 0;
    message = "opened " + engine::quoteInput(path.string());
    remember();
    return true;
}

bool EditorSession::save(const std::optional<std::filesystem::path>& path) {
    // A given path wins over the session's own file. That file is only changed after the write
    // succeeds, so a failed Save As keeps the old one.
    std::optional<std::filesystem::path> target = path ? path : file;
    if (!target) {
        message = "the level has no file yet: use Save As";
        return false;
    }
    // One problem is enough to block the save. Only the first is named in the message; report
    // lists them all.
    auto problems = document.problems();
    if (!problems.empty()) {
        message = "cannot save: " + problems.front().message;
        return false;
    }
    std::string why;
    if (!engine::writeFileAtomically(*target, document.text(), &why)) {
        message = "cannot save " + engine::quoteInput(target->string()) + ": " + why;
        return false;
    }
    file = target;
    document.markSaved();
    message = "saved " + engine::quoteInput(target->string());
    remember();
    return true;
}

void EditorSession::remember() {
    if (!recentList || !file) return;
    rememberRecentFile(*recentList, *file);
    recent = readRecentFiles(*recentList);
}

bool EditorSession::openRecent(std::size_t index) {
    if (index >= recent.size()) return false;
    // A copy, because open ends in remember, which replaces the vector this entry lives in.
    std::filesystem::path p = recent[index];
    // Consent is tied to the path, not the index. Tapping A, then B, then B again opens B: the
    // first tap on B replaces A as the file asked about.
    if (document.dirty() && dropAsked != p) {
        dropAsked = p;
        message = "unsaved changes: tap " + p.filename().string() + " again to drop them, or Save first";
        return false;
    }
    dropAsked.reset();
    return open(p);
}

std::string EditorSession::report() const {
    using engine::jsonString;
    engine::JsonObject o;
    if (file)
        o.add("file", file->string());
    else
        o.add("file", nullptr);
    o.add("dirty", document.dirty());
    o.add("mode", field::modeName(document.mode()));
    o.add("moves", document.moves());
    o.add("colors", document.colorLimit());
    auto st = document.stars();
    o.addRaw("stars",
             "[" + std::to_string(st[0]) + ", " + std::to_string(st[1]) + ", " + std::to_string(st[2]) + "]");
    o.add("rows", document.rows());
    std::string cells = "[";
    for (int r = 0; r < document.rows(); ++r) cells += (r ? ", " : "") + jsonString(document.rowText(r));
    o.addRaw("cells", cells + "]");
    o.add("code", code);
    o.add("tool", tool == Tool::Paint ? "paint" : tool == Tool::Fill ? "fill" : "select");
    if (selection)
        o.addRaw("selection", "[" + std::to_string(selection->r0) + ", " + std::to_string(selection->c0) +
                                  ", " + std::to_string(selection->r1) + ", " +
                                  std::to_string(selection->c1) + "]");
    else
        o.add("selection", nullptr);
    o.add("firstRow", firstRow);
    std::string problems = "[";
    bool first = true;
    for (const Problem& p : document.problems()) {
        std::string cellList = "[";
        // Cells (0, 3) and (1, 4) come out as [[0, 3], [1, 4]]; a problem without cells gives [].
        for (std::size_t i = 0; i < p.cells.size(); ++i)
            cellList += (i ? ", [" : "[") + std::to_string(p.cells[i].row) + ", " +
                        std::to_string(p.cells[i].col) + "]";
        engine::JsonObject po;
        po.add("message", p.message).addRaw("cells", cellList + "]");
        problems += (first ? "" : ", ") + po.str();
        first = false;
    }
    o.addRaw("problems", problems + "]");
    o.add("message", message);
    std::string recentJson = "[";
    for (std::size_t i = 0; i < recent.size(); ++i)
        recentJson += (i ? ", " : "") + jsonString(recent[i].string());
    o.addRaw("recent", recentJson + "]");
    o.add("lastCheck", nullptr);
    return o.str();
}

} // namespace editor
