// quillory-editor [FILE] [options]: the level editor, with the game's own doors (--headless,
// --script, --dump, --screenshot, --window, --profile, --seed).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/options.h"
#include "app/version.h"
#include "editor/editor_scene.h"
#include "editor/editor_session.h"
#include "editor/recent_files.h"
#include "engine/core/command_line.h"
#include "engine/core/report.h"
#include "engine/core/write_file.h"
#include "engine/store/settings_store.h"

// Reads the options, fills the one editor session, lets app::run play the editor as an ordinary
// scene, and then looks at the same session for unsaved work. The session must be ready before
// app::run, which returns only when the run is over.
int main(int argc, char** argv) {
    app::Options o;
    std::string file;
    engine::CommandLine cli("quillory-editor",
                            "The Quillory 2021 level editor: draw a field, try it in the game, save it "
                            "in the level file format.",
                            app::buildVersion());
    cli.footer("FILE is opened, or made on the first Save when it does not exist yet. --frames, --seconds, "
               "--script, --dump and --screenshot need --headless; a script taps palette/N, cell/R/C and "
               "the panel's buttons by name.");
    cli.app().add_option("FILE", file, "the level file to edit");
    cli.text("--profile", o.profile, "DIR",
             "the settings levels tried in the game play with (default: the "
             "editor's own)");
    cli.number<unsigned long long>("--seed", o.seed, 0, ~0ull, "N", "seed the random numbers with N");
    cli.custom("--window", "WxH", "the window's size (default 450x800; 90x160 to 16384x16384)",
               [&o](const std::string& v) { return app::takeWindowSize(v, o); });
    cli.flag("--headless", o.headless, "run without a window or sound, on a virtual clock");
    cli.number<long>("--frames", o.frames, 1, app::kMaxSeconds * 60, "N",
                     "headless: run N frames (default 60)");
    // The shortest time is one frame at 60 a second, and the longest matches the limit of
    // --frames, which is kMaxSeconds times 60.
    cli.number<double>("--seconds", o.seconds, 1.0 / 60, static_cast<double>(app::kMaxSeconds), "S",
                       "headless: run S seconds of game time");
    cli.text("--script", o.script, "FILE", "headless: feed the input in FILE");
    cli.text("--dump", o.dump, "FILE",
             "headless: write the state at the end as JSON to FILE (- for standard output)");
    cli.text("--screenshot", o.screenshot, "FILE", "headless: save the last frame as a PNG picture");
    if (auto stop = cli.parse(std::vector<std::string>(argv + 1, argv + argc)))
        return engine::CommandLine::finish(*stop);
    // Both set the length of the run, and app::run would take the frames and silently ignore the
    // seconds.
    if (o.frames && o.seconds)
        return engine::CommandLine::finish(cli.mistake("give --frames or --seconds, not both"));
    if (!o.headless && (o.frames || o.seconds || o.script || o.dump || o.screenshot))
        return engine::CommandLine::finish(
            cli.mistake("--frames, --seconds, --script, --dump and --screenshot need --headless"));

    editor::EditorSession& session = editor::EditorSession::get();
    session.headless = o.headless;
    // The recent files are the designer's: a headless run (a test, a script) leaves them alone.
    if (!o.headless) {
        session.recentList = editor::recentFilesPath();
        // Without a path for the list there is nothing to read, and the session keeps the recent
        // files it already has.
        if (session.recentList) session.recent = editor::readRecentFiles(*session.recentList);
    }
    if (!file.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            // A file that exists but does not open ends the program here, with the session's
            // message as the mistake, before any window appears.
            if (!session.open(file)) return engine::CommandLine::finish(cli.mistake(session.message));
        } else {
            session.file = file; // a new level, written there on Save
            session.message = "a new level: " + engine::quoteInput(file);
        }
    }
    // Levels tried from the editor play with the editor's own settings, not the player's.
    if (!o.profile && !o.headless) o.profile = (engine::defaultProfileDir() / "editor").string();
    editor::registerEditor();
    // app::run ends with code 2 when no scene has this name, so registerEditor has to come first.
    o.scene = "editor";
    int rc = app::run(o);
    // A window closed over unsaved steps: the level is kept where the next run can be pointed at it.
    if (!o.headless && session.document.dirty()) {
        // The name is fixed, so the next run that ends unsaved with the same profile writes to
        // this same file.
        std::filesystem::path kept = std::filesystem::path(*o.profile) / "unsaved-level.txt";
        std::string why;
        if (engine::writeFileAtomically(kept, session.document.text(), &why))
            std::fprintf(stderr, "quillory-editor: the unsaved level is kept in %s\n", kept.c_str());
        else
            std::fprintf(stderr, "quillory-editor: the unsaved level could not be kept in %s: %s\n",
                         kept.c_str(), why.c_str());
    }
    // The exit code is that of the run, whether or not the unsaved level could be kept.
    return rc;
}
