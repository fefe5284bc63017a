// quillory-levelreport: balances the generated levels with the bot and reports how every level
// plays, as a table and as a plot of the difficulty curve.
//
//   quillory-levelreport balance [--levels A-B,C,...] [--seeds K] [--jobs J] [options below]
//   quillory-levelreport report  [--levels A-B,C,...] [--casual-seeds K] [--perfect-seeds K] [--jobs J]
//                                [--markdown FILE.md] [--plot FILE.png] [options below]
//   options: --manifest FILE (tools/levelgen/levels.txt) --level-dir DIR (data/Levels) --bot PATH
#include <algorithm>
#include <cmath>
#include <cstdio>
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

#include "engine/core/input_file.h"
#include "tools/levelgen/levelgen.h"
#include "tools/levelreport/balance.h"
#include "tools/levelreport/plot.h"
#include "tools/levelreport/results.h"

namespace fs = std::filesystem;
using namespace levelreport;

namespace {

constexpr const char* kUsage =
    "usage: quillory-levelreport balance [--levels A-B,C,...] [--seeds K] [--jobs J] [common options]\n"
    "       quillory-levelreport report [--levels A-B,C,...] [--casual-seeds K] [--perfect-seeds K]\n"
    "                                   [--jobs J] [--markdown FILE.md] [--plot FILE.png] [common options]\n"
    "common options: --manifest FILE  --level-dir DIR  --bot PATH\n"
    "balance: plays every level of the range with moves to spare, sets its moves from the casual\n"
    "player's and the perfect bot's needs and its stars from the casual player's winning scores,\n"
    "and writes the manifest and the level files (a hand-made level keeps its field).\n"
    "report: plays the shipped levels as they are and writes the table and the plot of the\n"
    "difficulty curve.\n";

constexpr int kUnlimitedMoves = 400;

struct Options {
    std::string command;
    fs::path manifest = fs::path(QUILLORY_SOURCE_DIR) / "tools/levelgen/levels.txt";
    fs::path levelDir = fs::path(QUILLORY_DATA_DIR) / "Levels";
    fs::path bot;
    std::vector<int> levels; // in rising order; all 300 by default
    int seeds = 20, casualSeeds = 20, perfectSeeds = 10, jobs = 4;
    fs::path markdown, plot;
};

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "quillory-levelreport: %s\n%s", why.c_str(), kUsage);
    std::exit(2);
}

int count(const std::string& flag, const std::string& v, int lo, int hi) {
    try {
        std::size_t used = 0;
        int n = std::stoi(v, &used);
        if (used == v.size() && n >= lo && n <= hi) return n;
    } catch (const std::exception&) {
    }
    usage(flag + " wants a number from " + std::to_string(lo) + " to " + std::to_string(hi));
}

Options parse(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) usage("balance or report?");
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsage, stdout);
        std::exit(0);
    }
    o.command = args[0];
    if (o.command != "balance" && o.command != "report") usage("unknown command " + o.command);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) usage(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--manifest")
            o.manifest = v;
        else if (a == "--level-dir")
            o.levelDir = v;
        else if (a == "--bot")
            o.bot = v;
        else if (a == "--markdown")
            o.markdown = v;
        else if (a == "--plot")
            o.plot = v;
        else if (a == "--seeds")
            o.seeds = count(a, v, 1, 1000);
        else if (a == "--casual-seeds")
            o.casualSeeds = count(a, v, 1, 1000);
        else if (a == "--perfect-seeds")
            o.perfectSeeds = count(a, v, 1, 1000);
        else if (a == "--jobs")
            o.jobs = count(a, v, 1, 16);
        else if (a == "--levels") {
            // A-B, or a list of levels and ranges: 4,7,10-12.
            std::set<int> chosen;
            std::stringstream list(v);
            for (std::string part; std::getline(list, part, ',');) {
                auto dash = part.find('-');
                int first = count(a, part.substr(0, dash), 1, 100000);
                int last = dash == std::string::npos ? first : count(a, part.substr(dash + 1), first, 100000);
                for (int n = first; n <= last; ++n) chosen.insert(n);
            }
            o.levels.assign(chosen.begin(), chosen.end());
        } else
            usage("unknown option " + a);
    }
    if (o.levels.empty())
        for (int n = 1; n <= 300; ++n) o.levels.push_back(n);
    if (o.bot.empty()) {
        // The bot built beside this tool.
        std::error_code ec;
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        o.bot = self.parent_path().parent_path() / "bot" / "quillory-bot";
    }
    if (!fs::is_regular_file(o.bot)) usage("no bot at " + o.bot.string() + " (give --bot PATH)");
    return o;
}

std::string readText(const fs::path& file, const char* what) {
    engine::InputFile read = engine::readInputFile(file, engine::kSmallInputBytes, what);
    if (!read) {
        std::fprintf(stderr, "quillory-levelreport: %s\n", read.error.c_str());
        std::exit(2);
    }
    return std::move(read.text);
}

std::vector<levelgen::ManifestEntry> loadManifest(const fs::path& file, std::string& text) {
    text = readText(file, "the manifest");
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
    std::istringstream in(readText(file, "the level file"));
    std::string out;
    bool limit = false, stars = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("LIMIT ", 0) == 0 && e.params.moves) {
            line = "LIMIT 0/" + std::to_string(*e.params.moves);
            limit = true;
        } else if (line.rfind("STARS ", 0) == 0 && e.params.stars) {
            const auto& s = *e.params.stars;
            line = "STARS " + std::to_string(s[0]) + "/" + std::to_string(s[1]) + "/" + std::to_string(s[2]);
            stars = true;
        }
        out += line + "\n";
    }
    if ((e.params.moves && !limit) || (e.params.stars && !stars)) {
        std::fprintf(stderr, "quillory-levelreport: level %d has no LIMIT or STARS line to set\n", e.level);
        return false;
    }
    std::ofstream(file, std::ios::binary) << out;
    return true;
}

bool writeLevel(const Options& o, const levelgen::ManifestEntry& e) {
    if (e.handMade) return rebalanceHandMade(o, e);
    auto level = levelgen::generate(e.params);
    if (auto* err = std::get_if<std::string>(&level)) {
        std::fprintf(stderr, "quillory-levelreport: level %d: %s\n", e.level, err->c_str());
        return false;
    }
    std::ofstream out(o.levelDir / (std::to_string(e.level) + ".txt"), std::ios::binary);
    out << std::get<levelgen::Level>(level).text();
    return static_cast<bool>(out);
}

// The manifest with the lines of `changed` rewritten and everything else kept.
void writeManifest(const fs::path& file, const std::string& text,
                   const std::vector<levelgen::ManifestEntry>& changed) {
    std::map<int, std::string> lines;
    for (const auto& e : changed) lines[e.line] = levelgen::formatManifestLine(e);
    std::istringstream in(text);
    std::string out;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        auto it = lines.find(number);
        out += (it == lines.end() ? line : it->second) + "\n";
    }
    std::ofstream(file, std::ios::binary) << out;
}

double winRate(const std::vector<Game>& games) {
    if (games.empty()) return 0;
    int wins = 0;
    for (const Game& g : games) wins += g.win && !g.error;
    return static_cast<double>(wins) / static_cast<double>(games.size());
}

double meanScore(const std::vector<Game>& games) {
    if (games.empty()) return 0;
    double s = 0;
    for (const Game& g : games) s += g.score;
    return s / static_cast<double>(games.size());
}

int balance(const Options& o) {
    std::string text;
    std::vector<levelgen::ManifestEntry> all = loadManifest(o.manifest, text), chosen;
    for (const auto& e : all)
        if (std::binary_search(o.levels.begin(), o.levels.end(), e.level)) chosen.push_back(e);
    if (chosen.empty()) usage("the manifest lists no level in that range");
    std::vector<int> levels;
    for (auto& e : chosen) {
        if (!writeLevel(o, e)) return 2;
        levels.push_back(e.level);
    }
    std::fprintf(stderr, "balancing %zu levels: playing them with moves to spare\n", levels.size());
    auto casualFree = byLevel(runBot({o.bot, levels, true, o.seeds, kUnlimitedMoves, o.jobs}));
    auto perfectFree = byLevel(runBot({o.bot, levels, false, 10, kUnlimitedMoves, o.jobs}));
    std::map<int, MovesChoice> choices;
    std::set<int> keep; // hand-made levels left as they are
    for (auto& e : chosen) {
        MovesChoice c =
            chooseMoves(casualFree[e.level], perfectFree[e.level], levelgen::targetWinRate(e.level));
        if (e.handMade) {
            // A hand-made level changes only where it is too hard: its moves only ever rise, and
            // its stars follow only when they do.
            LevelInfo now = readLevelInfo(o.levelDir / (std::to_string(e.level) + ".txt"), e.level);
            if (now.ok && c.moves <= now.moves) {
                c.moves = now.moves;
                keep.insert(e.level);
            }
        }
        choices[e.level] = c;
        e.params.moves = c.moves;
        if (!writeLevel(o, e)) return 2;
    }
    std::fprintf(stderr, "playing them with their new move limits for the star scores\n");
    auto casual = byLevel(runBot({o.bot, levels, true, o.seeds, std::nullopt, o.jobs}));
    for (auto& e : chosen) {
        std::vector<int> scores;
        for (const Game& g : casual[e.level])
            if (g.win && !g.error) scores.push_back(g.score);
        if (keep.count(e.level)) {
            e.params.moves.reset();
        } else {
            if (auto stars = chooseStars(scores)) e.params.stars = *stars;
            if (!writeLevel(o, e)) return 2;
        }
        const MovesChoice& c = choices[e.level];
        std::string stars = "as they were";
        if (e.params.stars)
            stars = std::to_string((*e.params.stars)[0]) + "/" + std::to_string((*e.params.stars)[1]) + "/" +
                    std::to_string((*e.params.stars)[2]);
        std::printf("level %3d  aimed %3.0f %%  casual %3.0f %%  moves %3d%s  stars %s%s%s\n", e.level,
                    100 * levelgen::targetWinRate(e.level), 100 * winRate(casual[e.level]), c.moves,
                    keep.count(e.level) ? " (kept)" : "", stars.c_str(),
                    c.casualShort ? "  (casual short)" : "", c.perfectShort ? "  (PERFECT BOT SHORT)" : "");
    }
    writeManifest(o.manifest, text, chosen);
    return 0;
}

std::string shapeOf(const std::map<int, levelgen::ManifestEntry>& manifest, int level) {
    auto it = manifest.find(level);
    if (it == manifest.end()) return "?";
    return it->second.handMade ? "hand-made" : it->second.params.shape;
}

int report(const Options& o) {
    std::string text;
    std::map<int, levelgen::ManifestEntry> manifest;
    for (const auto& e : loadManifest(o.manifest, text)) manifest[e.level] = e;
    const std::vector<int>& levels = o.levels;
    std::map<int, LevelInfo> info;
    for (int n : levels) {
        info[n] = readLevelInfo(o.levelDir / (std::to_string(n) + ".txt"), n);
        if (!info[n].ok) usage("cannot read level " + std::to_string(n) + " in " + o.levelDir.string());
    }
    std::fprintf(stderr, "playing %zu levels: the casual player\n", levels.size());
    auto casual = byLevel(runBot({o.bot, levels, true, o.casualSeeds, std::nullopt, o.jobs}));
    std::fprintf(stderr, "and the perfect bot\n");
    auto perfect = byLevel(runBot({o.bot, levels, false, o.perfectSeeds, std::nullopt, o.jobs}));

    std::vector<CurvePoint> curve;
    std::ostringstream table;
    table << "| Level | Mode | Shape | Colours | Rows | Moves | Stars | Casual wins | Casual mean score | "
             "Spare moves | Perfect wins | Perfect mean score |\n"
             "|---:|---|---|---:|---:|---:|---|---:|---:|---:|---:|---:|\n";
    int perfectBelow = 0;
    for (int n : levels) {
        const LevelInfo& l = info[n];
        const auto& c = casual[n];
        const auto& p = perfect[n];
        std::vector<int> spare;
        for (const Game& g : c)
            if (g.win && !g.error) spare.push_back(l.moves - g.moves);
        std::sort(spare.begin(), spare.end());
        int perfectWins = static_cast<int>(std::lround(winRate(p) * static_cast<double>(p.size())));
        perfectBelow += perfectWins * 10 < 8 * static_cast<int>(p.size());
        char row[512];
        std::snprintf(row, sizeof row,
                      "| %d | %s | %s | %d | %d | %d | %d/%d/%d | %.0f %% | %.0f | %s | %d/%zu | %.0f |\n", n,
                      l.mode == 1 ? "Rounded" : "Vertical", shapeOf(manifest, n).c_str(), l.colors, l.rows,
                      l.moves, l.stars[0], l.stars[1], l.stars[2], 100 * winRate(c), meanScore(c),
                      spare.empty() ? "-" : std::to_string(spare[spare.size() / 2]).c_str(), perfectWins,
                      p.size(), meanScore(p));
        table << row;
        curve.push_back({n, l.mode == 1, winRate(c), winRate(p), levelgen::targetWinRate(n), l.moves});
    }

    std::ostringstream md;
    md << "# Levels\n\n"
          "The game ships "
       << levels.size()
       << " levels in `data/Levels/`. Levels 1 to 20 are hand-made (their fields as drawn, their moves and "
          "stars set by the balancing below); the others come from the level "
          "generator `quillory-levelgen`, and `tools/levelgen/levels.txt` keeps for every level the command "
          "that makes it (or marks it as hand-made).\n\n"
          "## How they were made\n\n"
          "- `quillory-levelgen --plan 21-300` gave the first plan: one level in four is a turning field "
          "(`Rounded`), the others hang from the top (`Vertical`); the pictures are letters, animals, waves, "
          "towers and rings around the centre ball; the difficulty (colours, size, share of random balls) "
          "rises slowly in stretches of ten levels, each stretch opening with an easier level, and one level "
          "in "
          "twenty-five is a long field that scrolls.\n"
          "- `quillory-levelreport balance` played every level with moves to spare, by the casual "
          "player (`quillory-bot --player casual`: a spread of a few degrees in the aim, the second-best "
          "target a little over one shot in three) and by the perfect bot. The move limit is where the "
          "casual player wins "
          "the aimed share of its games (the grey line below, from about 95 % down to a little under 40 %), "
          "and never below what the perfect bot needs in 8 of 10 games, with a move of margin; where that "
          "need "
          "is the higher one, the casual player wins more often than aimed, which is why the aim ends under "
          "40 %. The star scores come "
          "from the casual player's winning scores under that limit: one star below its lowest winning "
          "score, three stars for its best fifth, two between, rounded to tidy numbers.\n"
          "- `quillory-levelreport report` played the shipped levels as they are and wrote this page "
          "(casual player "
       << o.casualSeeds << " seeds, perfect bot " << o.perfectSeeds
       << " seeds per level).\n\n"
          "To remake the generated levels from the manifest: `quillory-levelgen --manifest "
          "tools/levelgen/levels.txt --out-dir data/Levels` (`--check` only compares).\n\n"
          "## The difficulty curve\n\n"
          "![How hard each level is](levels.png)\n\n";
    md << "| Levels | Casual wins (mean) | Perfect bot wins (mean) | Moves (mean) |\n|---|---:|---:|---:|\n";
    for (std::size_t i = 0; i < curve.size(); i += 30) {
        std::size_t j = std::min(curve.size(), i + 30);
        double cw = 0, pw = 0, mv = 0;
        for (std::size_t k = i; k < j; ++k)
            cw += curve[k].casualRate, pw += curve[k].perfectRate, mv += curve[k].moves;
        double n = static_cast<double>(j - i);
        char row[160];
        std::snprintf(row, sizeof row, "| %d-%d | %.0f %% | %.0f %% | %.0f |\n", curve[i].level,
                      curve[j - 1].level, 100 * cw / n, 100 * pw / n, mv / n);
        md << row;
    }
    md << "\nLevels the perfect bot won in fewer than 8 of 10 games: " << perfectBelow << ".\n\n"
       << "## Every level\n\n"
          "Spare moves: the median of the moves a casual win had left.\n\n"
       << table.str();
    if (!o.markdown.empty())
        std::ofstream(o.markdown, std::ios::binary) << md.str();
    else
        std::fputs(md.str().c_str(), stdout);
    if (!o.plot.empty() && !drawCurve(curve, o.plot)) return 2;
    return perfectBelow ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    return o.command == "balance" ? balance(o) : report(o);
}
