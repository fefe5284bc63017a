#include "editor/editor_session.h"

#include "editor/recent_files.h"

#include <algorithm>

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
    document = LevelDocument::fromText(in.text);
    file = path;
    selection.reset();
    firstRow = 0;
    message = "opened " + engine::quoteInput(path.string());
    remember();
    return true;
}

bool EditorSession::save(const std::optional<std::filesystem::path>& path) {
    std::optional<std::filesystem::path> target = path ? path : file;
    if (!target) {
        message = "the level has no file yet: use Save As";
        return false;
    }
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
    std::filesystem::path p = recent[index];
    if (document.dirty() && dropAsked != p) {
        dropAsked = p;
        message = "unsaved changes: tap " + p.filename().string() + " again to drop them, or Save first";
        return false;
    }
    dropAsked.reset();
    return open(p);
}

int EditorSession::checkLevel() const {
    if (!file) return 1;
    std::string stem = file->stem().string();
    if (stem.empty() || stem.size() > 5 || stem.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    return std::max(1, std::stoi(stem));
}

bool EditorSession::startOrCancelCheck() {
    if (check.running()) {
        check.cancel();
        message = check.message();
        return true;
    }
    auto problems = document.problems();
    if (!problems.empty()) {
        message = "cannot check: " + problems.front().message;
        return false;
    }
    bool started = check.start(document.text(), checkSeeds, checkLevel());
    message = check.message();
    return started;
}

bool EditorSession::applyCheck() {
    const auto& f = check.figures();
    if (check.state() != LevelCheck::State::Done || !f) {
        message = "no check to apply: run Check first";
        return false;
    }
    if (f->stars) {
        document.setBalance(f->moves, *f->stars);
        message = "applied: moves " + std::to_string(f->moves) + ", stars " + std::to_string((*f->stars)[0]) +
                  "/" + std::to_string((*f->stars)[1]) + "/" + std::to_string((*f->stars)[2]);
    } else {
        document.setMoves(f->moves);
        message = "applied the moves " + std::to_string(f->moves) +
                  "; the stars stay (the casual player never won)";
    }
    return true;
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
    o.addRaw("lastCheck", check.report());
    return o.str();
}

} // namespace editor
