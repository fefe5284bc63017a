// quillory-editor [FILE] [options]: the level editor, with the game's own doors (--headless,
// --script, --dump, --screenshot, --window, --profile, --seed).
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "editor/editor_scene.h"
#include "editor/editor_session.h"
#include "engine/core/report.h"
#include "engine/store/settings_store.h"

namespace {

const char* kUsage =
    "usage: quillory-editor [FILE] [options]\n"
    "  FILE               the level file to open (a new one when it does not exist yet)\n"
    "  --headless         run without a window (with --frames, --seconds, --script, --dump, --screenshot)\n"
    "  --script FILE      input script: taps on palette/N, cell/R/C and the panel's buttons\n"
    "  --dump FILE|-      write the state as JSON at the end (the \"editor\" section)\n"
    "  --screenshot FILE  write a PNG of the last frame\n"
    "  --frames N | --seconds S   length of a headless run (60 frames unless given)\n"
    "  --window WxH       window size (450x800 unless given)\n"
    "  --profile DIR      the settings the tried levels play with (the editor's own unless given)\n"
    "  --seed N           seed of the random numbers\n";

int fail(const std::string& line) {
    std::fprintf(stderr, "quillory-editor: %s (quillory-editor --help lists the options)\n", line.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc), rest;
    const std::set<std::string> valued{"--profile", "--level-file", "--script",  "--dump",   "--screenshot",
                                       "--scene",   "--host",       "--record",  "--replay", "--level",
                                       "--seed",    "--frames",     "--seconds", "--window"};
    std::optional<std::string> file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (valued.count(args[i]) && i + 1 < args.size()) {
            rest.push_back(args[i]);
            rest.push_back(args[++i]);
        } else if (!args[i].empty() && args[i][0] != '-') {
            if (file) return fail("give one level file, not two");
            file = args[i];
        } else {
            rest.push_back(args[i]);
        }
    }
    auto parsed = app::parseOptions(rest);
    if (auto* err = std::get_if<std::string>(&parsed)) return fail(*err);
    app::Options o = std::get<app::Options>(parsed);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    for (auto [given, name] : {std::pair{o.level.has_value(), "--level"},
                               {o.levelFile.has_value(), "--level-file"},
                               {o.scene.has_value(), "--scene"},
                               {o.replay.has_value(), "--replay"},
                               {o.record.has_value(), "--record"},
                               {o.host.has_value(), "--host"}})
        if (given) return fail(std::string("the editor does not take ") + name);

    editor::EditorSession& session = editor::EditorSession::get();
    if (file) {
        std::error_code ec;
        if (std::filesystem::exists(*file, ec)) {
            if (!session.open(*file)) return fail(session.message);
        } else {
            session.file = *file; // a new level, written there on Save
            session.message = "a new level: " + engine::quoteInput(*file);
        }
    }
    // Levels tried from the editor play with the editor's own settings, not the player's.
    if (!o.profile && !o.headless) o.profile = (engine::defaultProfileDir() / "editor").string();
    editor::registerEditor();
    o.scene = "editor";
    return app::run(o);
}
