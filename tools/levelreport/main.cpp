// quillory-levelreport: balances the generated levels with the bot and reports how every level
// plays, as a table and as a plot of the difficulty curve.
//
//   quillory-levelreport balance [--levels A-B,C,...] [--seeds K] [--jobs J] [options below]
//   quillory-levelreport report  [--levels A-B,C,...] [--casual-seeds K] [--perfect-seeds K] [--jobs J]
//                                [--judge-from S] [--markdown FILE.md] [--plot FILE.png] [options below]
//
// balance tunes on the seeds 1 … K; report judges on the seeds from S (1001) on, which balance
// never plays, so the figures it shows were not fitted to the games that measure them.
//   options: --manifest FILE (tools/levelgen/levels.txt) --level-dir DIR (data/Levels) --bot PATH
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include "engine/core/command_line.h"
#include "engine/core/input_file.h"
#include "engine/core/write_file.h"
#include "tools/common/command_line.h"
#include "tools/levelgen/levelgen.h"
#include "tools/levelreport/balance.h"
#include "tools/levelreport/check.h"
#include "tools/levelreport/plot.h"
#include "tools/levelreport/results.h"

namespace fs = std::filesystem;
using namespace levelreport;

namespace {

constexpr const char* kUsage =
    "usage: quillory-levelreport balance|report|check [OPTION...]   (quillory-levelreport COMMAND --help)\n"
    "balance: plays every level of the range with moves to spare on the tuning seeds, sets its moves\n"
    "from the casual player's and the perfect bot's needs (at most 100) and its stars from the casual\n"
    "player's winning scores, and writes the manifest and the level files (a hand-made level keeps\n"
    "its field).\n"
    "report: plays the shipped levels as they are on the judging seeds (never played by balance) and\n"
    "writes the table and the plot of the difficulty curve.\n"
    "check: plays one level file as balance would and prints JSON lines: one per finished game, then\n"
    "the figures and the moves and stars balance would set.\n";

// That is 1,048,576 bytes, handed to readText as the most it may read of the manifest.
constexpr std::size_t kManifestLimit = 1 << 20; // bytes
// A median above this only adds the mark (LONG) to the level's line in balance; it changes neither
// the move limit nor the exit code.
constexpr double kLongGame = 180;               // seconds of game time a median casual game may last

// Goes to the bot as --moves in balance's first two runs, in place of the limit in the level file,
// so that the games show how many moves a level needs and not how many it allows.
constexpr int kUnlimitedMoves = 400;

// Both commands share this struct, but each reads its own part: seeds belongs to balance, while
// casualSeeds, perfectSeeds, judgeFrom, markdown and plot belong to report. An empty markdown path
// means standard output, an empty plot path means no picture.
struct Options {
    std::string command;
    fs::path manifest = fs::path(QUILLORY_SOURCE_DIR) / "tools/levelgen/levels.txt";
    fs::path levelDir = fs::path(QUILLORY_DATA_DIR) / "Levels";
    fs::path bot;
    // The rising order is a rule: balance looks levels up here with a binary search, and runBot
    // joins neighbours that follow one another into batches.
    std::vector<int> levels; // in rising order; all 300 by default
    int seeds = 40, casualSeeds = 20, perfectSeeds = 10, jobs = 4;
    // The default lies just above 1000, the largest --seeds that balance accepts, so the two sets
    // of seeds cannot overlap unless --judge-from is lowered.
    uint64_t judgeFrom = 1001;
    fs::path markdown, plot;
};

// For a wrong command line, hence the pointer to --help; failures during the work go through fail.
// Neither returns, so callers need no error path after the call.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "quillory-levelreport: %s (see quillory-levelreport --help)\n", why.c_str());
    std::exit(2);
}

// Looks at the first word by itself, then builds an option list for that command only. Defaults
// that depend on what was given, the levels and the bot, are filled in after the options are read.
// Help, version and every error end the process here, so the caller gets complete options.
Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) usage("balance, report or check?");
    // Has to come before the test of the command name, which would turn these words away as
    // unknown commands.
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        std::exit(0);
    }
    if (args[0] == "--version") {
        std::printf("quillory-levelreport %s\n", app::buildVersion().c_str());
        std::exit(0);
    }
    o.command = args[0];
    // The command check does not get this far: main hands it to checkMain before parse is called.
    if (o.command != "balance" && o.command != "report")
        usage("unknown command " + engine::CommandLine::quote(o.command));
    const bool balance = o.command == "balance";
    engine::CommandLine cli = tools::commandLine(
        "quillory-levelreport " + o.command,
        balance
            ? "Plays the levels with moves to spare on the tuning seeds and sets their moves and stars in "
              "the manifest and the level files."
            : "Plays the shipped levels as they are on the judging seeds and writes the table and the "
              "plot of the difficulty curve.");
    // The callback returns nothing when it accepts the value and the error text when it does not.
    // Collecting in a set sorts the levels and drops repeats: 5,1-3,2 becomes 1, 2, 3, 5.
    cli.custom("--levels", "A-B,C,...", "the levels to play, a list of levels and ranges (default 1-300)",
               [&](const std::string& v) -> std::optional<std::string> {
                   std::set<int> chosen;
                   std::stringstream list(v);
                   for (std::string part; std::getline(list, part, ',');) {
                       auto dash = part.find('-');
                       // Without a dash, substr(0, npos) is the whole part. An empty part, as in
                       // 1,,3, holds no number and is refused by wholeNumber.
                       auto first = wholeNumber(part.substr(0, dash), 1, 300);
                       // A single level is its own end, so 7 means 7 to 7. In a range the first
                       // number is the lower bound of the second, which makes 20-10 an error and
                       // not an empty range.
                       auto last = !first ? std::nullopt
                                   : dash == std::string::npos
                                       ? first
                                       : wholeNumber(part.substr(dash + 1), *first, 300);
                       if (!first || !last)
                           return "--levels needs levels and ranges such as 1-20,25 within 1-300, not " +
                                  engine::CommandLine::quote(v);
                       for (int n = *first; n <= *last; ++n) chosen.insert(n);
                   }
                   // The set iterates in rising order, which gives Options::levels the order it
                   // must have.
                   o.levels.assign(chosen.begin(), chosen.end());
                   return std::nullopt;
               });
    if (balance) {
        cli.number<int>("--seeds", o.seeds, 1, 1000, "K", "tune on the seeds 1 to K (default 40)");
    } else {
        cli.number<int>("--casual-seeds", o.casualSeeds, 1, 1000, "K",
                        "games of the casual player per level (default 20)");
        cli.number<int>("--perfect-seeds", o.perfectSeeds, 1, 1000, "K",
                        "games of the perfect bot per level (default 10)");
        // Starts at 2 because seed 1 is always a tuning seed, and because runBot takes a first
        // seed of 1 as the sign for its other way of handing out seeds.
        cli.number<uint64_t>("--judge-from", o.judgeFrom, 2, 1000000, "S",
                             "the first judging seed (default 1001; balance never plays it)");
    }
    cli.number<int>("--jobs", o.jobs, 1, 16, "J", "bots playing at once (default 4)");
    // Optional, so that an option that was not given leaves the default path in Options alone.
    std::optional<std::string> manifest, levelDir, bot, markdown, plot;
    if (!balance) {
        cli.text("--markdown", markdown, "FILE.md", "write the table here");
        cli.text("--plot", plot, "FILE.png", "draw the difficulty curve here");
    }
    cli.text("--manifest", manifest, "FILE", "the level manifest (default tools/levelgen/levels.txt)");
    cli.text("--level-dir", levelDir, "DIR", "the level files (default data/Levels)");
    cli.text("--bot", bot, "PATH", "the bot to play with (default the one built beside this tool)");
    // The command word is skipped, as cli knows only the options after it. A value in stop means
    // that the run ends here, and finish turns it into the exit code.
    if (auto stop = cli.parse(std::vector<std::string>(args.begin() + 1, args.end())))
        std::exit(engine::CommandLine::finish(*stop));
    if (manifest) o.manifest = *manifest;
    if (levelDir) o.levelDir = *levelDir;
    if (bot) o.bot = *bot;
    if (markdown) o.markdown = *markdown;
    if (plot) o.plot = *plot;
    if (o.levels.empty())
        for (int n = 1; n <= 300; ++n) o.levels.push_back(n);
    // With the tool at build/levelreport/quillory-levelreport this tries build/bot/quillory-bot
    // first and then build/levelreport/quillory-bot. If the link cannot be read, self is empty and
    // both tries are relative to the working directory.
    if (o.bot.empty()) {
        // The bot built beside this tool, or installed beside it.
        std::error_code ec;
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        o.bot = self.parent_path().parent_path() / "bot" / "quillory-bot";
        if (!fs::is_regular_file(o.bot)) o.bot = self.parent_path() / "quillory-bot";
    }
    // Tested before any game or file write, so a wrong path gives one clear message and not a
    // failed start for each batch of levels.
    if (!fs::is_regular_file(o.bot))
        usage("no bot at " + engine::CommandLine::quote(o.bot.string()) + " (give --bot PATH)");
    return o;
}

// What the tool is doing, for a person watching it run (not in a pipe or a log, where an error
// stays the one line it is).
void progress(const std::string& what) {
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "%s\n", what.c_str());
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "quillory-levelreport: %s\n", why.c_str());
    std::exit(2);
}

// Returns only when the file was read; what names the file's role for the error message of
// readInputFile.
std::string readText(const fs::path& file, std::size_t limit, const char* what) {
    engine::InputFile read = engine::readInputFile(file, limit, what);
    if (!read) fail(read.error);
    return std::move(read.text);
}

// Ends the tool with exit code 2 when the write fails, so callers go on as if it had worked. Files
// written earlier in the same run stay as they are.
void writeText(const fs::path& file, const std::string& text) {
    std::string why;
    if (!engine::writeFileAtomically(file, text, &why)) fail("cannot write " + file.string() + ": " + why);
}

// Hands back the entries and, through text, the manifest as it was read. writeManifest needs that
// same text, because the entries' line numbers refer to it.
std::vector<levelgen::ManifestEntry> loadManifest(const fs::path& file, std::string& text) {
    text = readText(file, kManifestLimit, "the manifest");
    auto parsed = levelgen::parseManifest(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "quillory-levelreport: %s: %s\n", file.c_str(), err->c_str());
        std::exit(2);
    }
    return std::get<std::vector<levelgen::ManifestEntry>>(parsed);
}

// A hand-made level keeps its file; only its LIMIT and STARS lines take the balanced values.
bool rebalanceHandMade(const Options& o, const levelgen::ManifestEntry& e) {
    fs::path file = o.levelDir / (std::to_string(e.level) + ".txt");
    std::istringstream in(readText(file, kLevelFileLimit, "the level file"));
    std::string out;
    bool limit = false, stars = false;
    for (std::string line; std::getline(in, line);) {
        // A line is replaced only if the entry carries a value for it. An entry without moves
        // leaves LIMIT as it stands, and the same holds for STARS.
        if (line.rfind("LIMIT ", 0) == 0 && e.params.moves) {
            // With 42 moves the line becomes LIMIT 0/42; readLevelInfo takes the number after the
            // slash.
            line = "LIMIT 0/" + std::to_string(*e.params.moves);
            limit = true;
        } else if (line.rfind("STARS ", 0) == 0 && e.params.stars) {
            const auto& s = *e.params.stars;
            line = "STARS " + std::to_string(s[0]) + "/" + std::to_string(s[1]) + "/" + std::to_string(s[2]);
            stars = true;
        }
        // getline removes the line end, so it is put back here; the last line gets one even if the
        // file had none.
        out += line + "\n";
    }
    // Nothing has been written yet, so a level file that lacks a line for a given value stays
    // untouched.
    if ((e.params.moves && !limit) || (e.params.stars && !stars)) {
        std::fprintf(stderr, "quillory-levelreport: level %d has no LIMIT or STARS line to set\n", e.level);
        return false;
    }
    writeText(file, out);
    return true;
}

// A generated level is made afresh from its parameters and replaces the whole file, while a
// hand-made one is only edited. On false the reason has already been printed, and balance gives up
// with exit code 2.
bool writeLevel(const Options& o, const levelgen::ManifestEntry& e) {
    if (e.handMade) return rebalanceHandMade(o, e);
    auto level = levelgen::generate(e.params);
    if (auto* err = std::get_if<std::string>(&level)) {
        std::fprintf(stderr, "quillory-levelreport: level %d: %s\n", e.level, err->c_str());
        return false;
    }
    writeText(o.levelDir / (std::to_string(e.level) + ".txt"), std::get<levelgen::Level>(level).text());
    return true;
}

// The manifest with the lines of `changed` rewritten and everything else kept.
void writeManifest(const fs::path& file, const std::string& text,
                   const std::vector<levelgen::ManifestEntry>& changed) {
    // Keyed by the line number the entry was parsed from. The numbers count from 1, which is why
    // the loop below raises number before it looks it up.
    std::map<int, std::string> lines;
    for (const auto& e : changed) lines[e.line] = levelgen::formatManifestLine(e);
    std::istringstream in(text);
    std::string out;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        auto it = lines.find(number);
        // Lines without a changed entry, such as those of levels outside the chosen range, are
        // copied as they are.
        out += (it == lines.end() ? line : it->second) + "\n";
    }
    writeText(file, out);
}

// A game that ended in an error counts as played but not won, so errors lower the rate: 8 wins, 1
// loss and 1 error give 0.8. No games give 0, which avoids a division by zero.
double winRate(const std::vector<Game>& games) {
    if (games.empty()) return 0;
    int wins = 0;
    for (const Game& g : games) wins += g.win && !g.error;
    return static_cast<double>(wins) / static_cast<double>(games.size());
}

// Averages over lost games too, unlike the scores that balance collects for the stars, which come
// from wins alone.
double meanScore(const std::vector<Game>& games) {
    if (games.empty()) return 0;
    double s = 0;
    for (const Game& g : games) s += g.score;
    return s / static_cast<double>(games.size());
}

// Each level file is written up to three times: before the games, with the new moves, and with the
// new stars. The manifest comes last, so a run that stops early leaves it as it was, though level
// files may have changed by then.
int balance(const Options& o) {
    std::string text;
    std::vector<levelgen::ManifestEntry> all = loadManifest(o.manifest, text), chosen;
    for (const auto& e : all)
        if (std::binary_search(o.levels.begin(), o.levels.end(), e.level)) chosen.push_back(e);
    if (chosen.empty()) usage("the manifest lists no level in that range");
    std::vector<int> levels;
    // Brings the level files in line with the manifest before the first games, so that what is
    // measured is what the entries describe.
    for (auto& e : chosen) {
        if (!writeLevel(o, e)) return 2;
        levels.push_back(e.level);
    }
    progress("balancing " + std::to_string(levels.size()) + " levels: playing them with moves to spare");
    auto casualFree = byLevel(runBot({o.bot, levels, true, o.seeds, kUnlimitedMoves, o.jobs}));
    // The perfect bot must win 8 games in 10 on seeds it was not tuned on: it is held to 9 in 10 here.
    auto perfectFree = byLevel(runBot({o.bot, levels, false, o.seeds, kUnlimitedMoves, o.jobs}));
    // Nine tenths rounded up in whole numbers: 40 seeds give 369 / 10 = 36 wins, 5 seeds give 54 /
    // 10 = 5, and a single seed gives 1.
    const int perfectWins = (o.seeds * 9 + 9) / 10;
    std::map<int, MovesChoice> choices;
    std::set<int> keep; // hand-made levels left as they are
    for (auto& e : chosen) {
        // Indexing the maps yields an empty list for a level without games, so chooseMoves is
        // called for each chosen level.
        MovesChoice c = chooseMoves(casualFree[e.level], perfectFree[e.level],
                                    levelgen::targetWinRate(e.level), perfectWins);
        if (e.handMade) {
            // A hand-made level changes only where it is too hard: its moves only ever rise, and
            // its stars follow only when they do.
            LevelInfo now = readLevelInfo(o.levelDir / (std::to_string(e.level) + ".txt"), e.level);
            // If the file allows 30 moves and the rule gives 28, the level stays at 30 and goes
            // into keep; if the rule gives 34, the level takes 34 and gets new stars further down.
            if (now.ok && c.moves <= now.moves) {
                c.moves = now.moves;
                keep.insert(e.level);
            }
        }
        // Kept for the line printed after the second run, because a kept level's moves are cleared
        // from its entry by then.
        choices[e.level] = c;
        e.params.moves = c.moves;
        // Must happen before the next runBot call: that run passes no --moves, so the games take
        // their limit from the level file.
        if (!writeLevel(o, e)) return 2;
    }
    progress("playing them with their new move limits for the star scores");
    // The casual player plays the same seeds again, now under the real limit, since a score won
    // with 400 moves at hand says little about one won with 40.
    auto casual = byLevel(runBot({o.bot, levels, true, o.seeds, std::nullopt, o.jobs}));
    for (auto& e : chosen) {
        // Only wins count here, as the stars grade a finished level.
        std::vector<int> scores;
        for (const Game& g : casual[e.level])
            if (g.win && !g.error) scores.push_back(g.score);
        // The moves set above were the file's own and are taken out of the entry again, so the
        // manifest does not fix a limit for a level that was left alone. Its file already holds
        // them and needs no further write.
        if (keep.count(e.level)) {
            e.params.moves.reset();
        } else {
            // When chooseStars gives nothing, the entry keeps the stars it had, if it had any.
            if (auto stars = chooseStars(scores)) e.params.stars = *stars;
            if (!writeLevel(o, e)) return 2;
        }
        const MovesChoice& c = choices[e.level];
        std::string stars = "as they were";
        if (e.params.stars)
            stars = std::to_string((*e.params.stars)[0]) + "/" + std::to_string((*e.params.stars)[1]) + "/" +
                    std::to_string((*e.params.stars)[2]);
        // The typical length covers lost games as well as won ones, because a player sits through
        // both.
        std::vector<double> seconds;
        for (const Game& g : casual[e.level]) seconds.push_back(g.seconds);
        double typical = median(seconds);
        std::printf(
            "level %3d  aimed %3.0f %%  casual %3.0f %%  moves %3d%s  stars %s  median game %3.0f s%s%s%s\n",
            e.level, 100 * levelgen::targetWinRate(e.level), 100 * winRate(casual[e.level]), c.moves,
            keep.count(e.level) ? " (kept)" : "", stars.c_str(), typical,
            typical > kLongGame ? "  (LONG)" : "", c.casualShort ? "  (casual short)" : "",
            c.perfectShort ? "  (PERFECT BOT SHORT)" : "");
    }
    // Passes the text read at the start, to which the line numbers in chosen belong.
    writeManifest(o.manifest, text, chosen);
    return 0;
}

// A level can have a file but no line in the manifest. Report still plays it and shows a question
// mark for its shape.
std::string shapeOf(const std::map<int, levelgen::ManifestEntry>& manifest, int level) {
    auto it = manifest.find(level);
    if (it == manifest.end()) return "?";
    return it->second.handMade ? "hand-made" : it->second.params.shape;
}

// Takes a share from 0 to 1, not a number of per cent: 0.35 gives 35 %.
std::string percent(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.0f %%", 100 * v);
    return buf;
}

// Changes neither the level files nor the manifest. All games are played first, then one pass over
// the levels fills the table and the curve, and the summaries are worked out from these. The exit
// code is 0 if all went well, 1 if the perfect bot fell short on a level or a game had an error,
// and 2 if a file could not be read or written or a bot run failed.
int report(const Options& o) {
    std::string text;
    std::map<int, levelgen::ManifestEntry> manifest;
    for (const auto& e : loadManifest(o.manifest, text)) manifest[e.level] = e;
    const std::vector<int>& levels = o.levels;
    std::map<int, LevelInfo> info;
    // Reads all level files before the first game, so a missing one ends the run at once and not
    // after a long wait.
    for (int n : levels) {
        info[n] = readLevelInfo(o.levelDir / (std::to_string(n) + ".txt"), n);
        if (!info[n].ok) fail("cannot read level " + std::to_string(n) + " in " + o.levelDir.string());
    }
    progress("playing " + std::to_string(levels.size()) + " levels on the judging seeds: the casual player");
    // No move count is given, so each level is played under its own limit, and the last value
    // moves the seeds to the judging range.
    auto casual = byLevel(runBot({o.bot, levels, true, o.casualSeeds, std::nullopt, o.jobs, o.judgeFrom}));
    progress("and the perfect bot");
    auto perfect = byLevel(runBot({o.bot, levels, false, o.perfectSeeds, std::nullopt, o.jobs, o.judgeFrom}));

    // Counts wins by the same rule as winRate, but as a whole number, which wilson needs together
    // with the number of games.
    auto wins = [](const std::vector<Game>& games) {
        int w = 0;
        for (const Game& g : games) w += g.win && !g.error;
        return w;
    };
    // One point per level in the order of o.levels; the blocks and the saw-tooth below rely on
    // that rising order.
    std::vector<CurvePoint> curve;
    std::ostringstream table;
    table << "| Level | Mode | Shape | Colours | Rows | Moves | Stars | Casual wins | Casual mean score | "
             "Spare moves | Median casual game | Perfect wins | Perfect mean score |\n"
             "|---:|---|---|---:|---:|---:|---|---:|---:|---:|---:|---:|---:|\n";
    int perfectBelow = 0, errors = 0;
    // The seconds stand first because pairs compare by their first member, which lets a plain sort
    // order the levels by length.
    std::vector<std::pair<double, int>> longest; // (median casual seconds, level)
    std::vector<int> under15;
    for (int n : levels) {
        const LevelInfo& l = info[n];
        const auto& c = casual[n];
        const auto& p = perfect[n];
        for (const auto* games : {&c, &p})
            for (const Game& g : *games) errors += g.error;
        std::vector<int> spare;
        std::vector<double> seconds;
        for (const Game& g : c) {
            // The limit from the level file less the moves used, so a win in 31 of 40 moves leaves
            // 9. Lost games are left out.
            if (g.win && !g.error) spare.push_back(l.moves - g.moves);
            seconds.push_back(g.seconds);
        }
        std::sort(spare.begin(), spare.end());
        double typical = median(seconds);
        longest.push_back({typical, n});
        int perfectWins = wins(p);
        // Compares shares without fractions: 7 of 10 gives 70 < 80 and counts as below, 8 of 10
        // gives 80 < 80 and does not. The comparison adds 0 or 1.
        perfectBelow += perfectWins * 10 < 8 * static_cast<int>(p.size());
        // Exactly 15 % is not under it: with 20 games, 3 wins stay off the list and 2 wins go on
        // it.
        if (winRate(c) < 0.15) under15.push_back(n);
        char row[512];
        // The median of the spare moves is the upper middle one, so of four wins the third, and it
        // needs the sort above. Without a casual win the cell shows a dash. The temporary strings
        // behind the c_str() calls live until the whole call has ended.
        std::snprintf(
            row, sizeof row,
            "| %d | %s | %s | %d | %d | %d | %d/%d/%d | %d/%zu | %.0f | %s | %.0f s | %d/%zu | %.0f |\n", n,
            l.mode == 1 ? "Rounded" : "Vertical", shapeOf(manifest, n).c_str(), l.colors, l.rows, l.moves,
            l.stars[0], l.stars[1], l.stars[2], wins(c), c.size(), meanScore(c),
            spare.empty() ? "-" : std::to_string(spare[spare.size() / 2]).c_str(), typical, perfectWins,
            p.size(), meanScore(p));
        table << row;
        curve.push_back({n, l.mode == 1, winRate(c), winRate(p), levelgen::targetWinRate(n), l.moves});
    }
    // Sorting through reverse iterators puts the longest game first; of two equal lengths the
    // higher level comes first.
    std::sort(longest.rbegin(), longest.rend());

    // The account of how the levels were made is fixed text. Only the number of levels, the
    // highest move limit, the first judging seed and the games per level are filled in, so a
    // change to the planning or to the rules of balance has to be carried over here by hand.
    std::ostringstream md;
    md << "# Levels\n\n"
          "The game ships "
       << levels.size()
       << " levels in `data/Levels/`. Levels 1 to 20 are hand-made (their fields as drawn, their moves "
          "raised "
          "by the balancing only where the curve needed it); the others come from the level generator "
          "`quillory-levelgen`, and `tools/levelgen/levels.txt` keeps for every level the command that makes "
          "it "
          "(or marks it as hand-made). `levels-sheet.png` shows the opening frame of every level.\n\n"
          "![The opening frame of every level](levels-sheet.png)\n\n"
          "## How they were made\n\n"
          "- `quillory-levelgen --plan 21-300` gave the plan: two or three turning fields (`Rounded`) in "
          "every "
          "ten levels, in places that move from stretch to stretch, the others hanging from the top "
          "(`Vertical`). Hanging fields are outlines with air around and inside them, held by a few balls: "
          "letters, animals and things as silhouettes hung from a ceiling, open frames (arches, chains, "
          "stairs, cages, diamonds, zig-zags, open grids, bridges), towers and waves with air between the "
          "bands. Turning fields come in fourteen shapes around the centre ball (rings with gaps, spirals, "
          "arms, petals, a star, a cross, a shell with a door, a maze, broken halves, satellites, layered "
          "shells, a blob, a gear, a crescent), in three sizes and any turn. No outline comes back within "
          "ten "
          "levels; the colours, the size and the share of random balls rise slowly in stretches of ten, each "
          "stretch opening with an easier level and ending with a showpiece (a word, a totem of pictures, a "
          "big frame or a big turning field).\n"
          "- `quillory-levelreport balance` (tuning seeds 1 to 40) played every level with moves to spare, "
          "by the casual player (`quillory-bot --player casual`: a spread of a few degrees in the aim, the "
          "second-best target a little over one shot in three) and by the perfect bot. The move limit is "
          "where the casual player wins the aimed share of its games (the grey line below), never below what "
          "the perfect bot needs in 9 of 10 games with a fifth more for margin, and never above "
       << levelgen::kMostMoves
       << ". The star scores come from the casual player's winning scores under that limit.\n"
          "- `quillory-levelreport report` then played the shipped levels as they are on the judging seeds "
          "(from "
       << o.judgeFrom << " on), which balance never played: the casual player " << o.casualSeeds
       << " games per level, the perfect bot " << o.perfectSeeds
       << ". Every figure below comes from these games.\n\n"
          "To remake the generated levels from the manifest: `quillory-levelgen --manifest "
          "tools/levelgen/levels.txt --out-dir data/Levels` (`--check` only compares).\n\n"
          "## The difficulty curve\n\n"
          "![How hard each level is](levels.png)\n\n"
          "The band is Wilson's 95 % interval of the casual player's share of wins over all the games of the "
          "band's levels.\n\n";
    md << "| Levels | Games | Casual wins | 95 % band | Lowest level | Perfect bot wins | Moves (mean) | "
          "Longest "
          "median game |\n|---|---:|---:|---|---:|---:|---:|---:|\n";
    // Blocks hold 30 points by position, not by level number. For --levels 1-20,100-120 the first
    // block is 1 to 20 with 100 to 109, shown as 1-109, and the second holds the other 11.
    for (std::size_t i = 0; i < curve.size(); i += 30) {
        std::size_t j = std::min(curve.size(), i + 30);
        int cw = 0, cg = 0, pw = 0, pg = 0;
        double mv = 0, lowest = 1, slowest = 0;
        for (std::size_t k = i; k < j; ++k) {
            int n = curve[k].level;
            // Adds up games and not rates, so the interval rests on the whole block: 30 levels of
            // 20 games make 600.
            cw += wins(casual[n]), cg += static_cast<int>(casual[n].size());
            pw += wins(perfect[n]), pg += static_cast<int>(perfect[n].size());
            mv += curve[k].moves;
            // Starts from 1, the highest possible rate, so the first level of the block always
            // replaces it or equals it.
            lowest = std::min(lowest, curve[k].casualRate);
            // The list is no longer in level order after the sort, so each level is searched for
            // by its number.
            for (const auto& [sec, level] : longest)
                if (level == n) slowest = std::max(slowest, sec);
        }
        Rate r = wilson(cw, cg);
        char row[256];
        std::snprintf(row, sizeof row, "| %d-%d | %d | %s | %.0f-%.0f %% | %s | %s | %.0f | %.0f s |\n",
                      curve[i].level, curve[j - 1].level, cg, percent(r.share).c_str(), 100 * r.low,
                      100 * r.high, percent(lowest).c_str(),
                      percent(pg ? static_cast<double>(pw) / pg : 0).c_str(), mv / static_cast<double>(j - i),
                      slowest);
        md << row;
    }
    // The saw-tooth: is the first level of a stretch easier than the last of the stretch before?
    std::vector<double> steps;
    // Pairs such as 31 and 30 count, and only if both were played. The last condition leaves out
    // 11 and 21, whose predecessors are among the first 20 levels. A positive step means that the
    // new stretch opens easier.
    for (std::size_t k = 1; k < curve.size(); ++k)
        if ((curve[k].level - 1) % 10 == 0 && curve[k - 1].level == curve[k].level - 1 && curve[k].level > 21)
            steps.push_back(curve[k].casualRate - curve[k - 1].casualRate);
    if (!steps.empty()) {
        double mean = 0, var = 0;
        for (double v : steps) mean += v;
        mean /= static_cast<double>(steps.size());
        for (double v : steps) var += (v - mean) * (v - mean);
        // The standard error of the mean, from the sample variance. Steps of 0.10 and 0.20 have
        // the mean 0.15 and an error of 0.05, so the band runs from about +5 to +25 points. A
        // single step has no spread to measure, so the error is 0 and the band shrinks to the
        // mean.
        double se =
            steps.size() > 1
                ? std::sqrt(var / static_cast<double>(steps.size() - 1) / static_cast<double>(steps.size()))
                : 0;
        char line[400];
        // The sentence at the end follows the lower edge of the band: the effect is said to show
        // only if that edge lies above zero.
        std::snprintf(
            line, sizeof line,
            "\nThe saw-tooth: the first level of a stretch of ten against the showpiece before it, over "
            "%zu stretches: the casual player wins %+.0f points more (95 %% band %+.0f to %+.0f). %s\n",
            steps.size(), 100 * mean, 100 * (mean - 1.96 * se), 100 * (mean + 1.96 * se),
            mean - 1.96 * se > 0 ? "The easier level after a hard stretch shows on the judging seeds."
                                 : "On the judging seeds this does not show clearly.");
        md << line;
    }
    md << "\nLevels the perfect bot won in fewer than 8 of " << o.perfectSeeds << " games: " << perfectBelow
       << ". Levels the casual player won in fewer than 15 % of its games: " << under15.size();
    if (!under15.empty()) {
        md << " (";
        for (std::size_t k = 0; k < under15.size(); ++k) md << (k ? ", " : "") << under15[k];
        md << ")";
    }
    md << ".\n\nThe longest levels (median casual game, game time):";
    // At most five, or fewer if fewer levels were played.
    for (std::size_t k = 0; k < std::min<std::size_t>(5, longest.size()); ++k) {
        char item[64];
        std::snprintf(item, sizeof item, "%s level %d %.0f s", k ? "," : "", longest[k].second,
                      longest[k].first);
        md << item;
    }
    md << ".\n\n## Every level\n\n"
          "Spare moves: the median of the moves a casual win had left.\n\n"
       << table.str();
    // The error count and the progress lines go to standard error, so the text on standard output
    // can be piped straight into a file.
    if (!o.markdown.empty())
        writeText(o.markdown, md.str());
    else
        std::fputs(md.str().c_str(), stdout);
    // Comes after the table, so a plot that cannot be drawn does not cost the figures of a long
    // run.
    if (!o.plot.empty() && !drawCurve(curve, o.plot)) return 2;
    if (errors) std::fprintf(stderr, "quillory-levelreport: %d games could not be played\n", errors);
    // Lets a script tell a finished report with something to look at (1) from a run that broke off
    // (2).
    return perfectBelow || errors ? 1 : 0;
}

} // namespace

// The check command leaves before parse, which would refuse it, because it reads its own options
// and reports failures as JSON.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "check") return checkMain(argc, argv);
    Options o = parse(argc, argv);
    return o.command == "balance" ? balance(o) : report(o);
}
