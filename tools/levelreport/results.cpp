/*
 * Runs the bot as child processes and turns what they print into Game records, and reads the facts
 * of a level from its file. runBot splits the levels into batches, starts each with startBot and
 * its own output file, waits for all of them and only then passes the lines through parseGameLine.
 * byLevel sorts the result for callers that work level by level. The batches share nothing but a
 * temporary directory, and one failed batch ends the whole program, so a returned list comes from
 * complete runs.
 */
#include "tools/levelreport/results.h"

#include "engine/core/input_file.h"
#include "engine/core/json.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

// Handed to posix_spawn, so the bot inherits this tool's environment.
extern char** environ;

namespace levelreport {

namespace {

std::optional<std::string> field(const std::string& line, const std::string& key) {
    return engine::json::flatField(line, key);
}

// The whole text must be a number: 12x and 3.5 give nothing. The empty text needs its own test, as
// strtoll would stop at its end and return 0 like a real zero.
std::optional<long long> number(const std::optional<std::string>& v) {
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    long long n = std::strtoll(v->c_str(), &end, 10);
    if (*end) return std::nullopt;
    return n;
}

} // namespace

// Level, seed and result are required, and a line without one of them is skipped. The other
// figures are filled in as far as they are there.
std::optional<Game> parseGameLine(const std::string& line) {
    if (line.find("\"summary\"") != std::string::npos) return std::nullopt;
    // A game of a level file (not a shipped level) names no level: it counts as level 0.
    auto levelField = field(line, "level");
    // Only a level that is present and null becomes 0; a missing one stays empty and drops the
    // line below.
    auto level = levelField && *levelField == "null" ? std::optional<long long>(0) : number(levelField);
    auto seed = number(field(line, "seed"));
    auto result = field(line, "result");
    if (!level || !seed || !result) return std::nullopt;
    Game g;
    g.level = static_cast<int>(*level);
    g.seed = static_cast<uint64_t>(*seed);
    g.casual = field(line, "player").value_or("") == "casual";
    g.win = *result == "win";
    g.moves = static_cast<int>(number(field(line, "moves")).value_or(0));
    g.score = static_cast<int>(number(field(line, "score")).value_or(0));
    g.stars = static_cast<int>(number(field(line, "stars")).value_or(0));
    if (auto sec = field(line, "seconds")) g.seconds = std::atof(sec->c_str());
    // A game with an error is still returned, so callers that count wins have to test this flag
    // too. The search includes the space after the colon.
    g.error = line.find("\"error\": ") != std::string::npos;
    return g;
}

// ok turns true once the file has been read, whatever it holds; values without a line of their own
// keep their defaults.
LevelInfo readLevelInfo(const std::filesystem::path& file, int level) {
    LevelInfo info;
    info.level = level;
    engine::InputFile text = engine::readInputFile(file, kLevelFileLimit, "the level file");
    if (!text) return info;
    std::istringstream in(text.text);
    int colorLimit = 0, row = 0;
    std::set<int> colors;
    for (std::string line; std::getline(in, line);) {
        // Files with Windows line ends leave a carriage return behind, which would make a blank
        // line look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        auto after = [&](const char* key) { return line.substr(std::string(key).size()); };
        if (line.rfind("MODE ", 0) == 0) {
            info.mode = std::atoi(after("MODE ").c_str());
        } else if (line.rfind("SIZE ", 0) == 0) {
        } else if (line.rfind("LIMIT ", 0) == 0) {
            auto slash = line.find('/');
            if (slash != std::string::npos) info.moves = std::atoi(line.c_str() + slash + 1);
        } else if (line.rfind("COLOR LIMIT ", 0) == 0) {
            colorLimit = std::atoi(after("COLOR LIMIT ").c_str());
        } else if (line.rfind("STARS ", 0) == 0) {
            std::sscanf(line.c_str(), "STARS %d/%d/%d", &info.stars[0], &info.stars[1], &info.stars[2]);
        } else {
            // Any line without a known keyword is a row of the field. Only the first character of
            // a cell counts: 1 to 5 are balls with a colour, 6 is a ball that adds no colour, and
            // anything else is no ball.
            std::istringstream cells(line);
            bool any = false;
            for (std::string t; cells >> t;) {
                int code = t[0] - '0';
                if (code >= 1 && code <= 5) colors.insert(code);
                if (code >= 1 && code <= 6) ++info.balls, any = true;
            }
            // Rows without balls are counted too, but rows stops at the last one with a ball:
            // balls in rows 1, 2 and 4 of 6 give 4.
            ++row;
            if (any) info.rows = row;
        }
    }
    // The colours really found go before the COLOR LIMIT line, which serves only a field without
    // coloured balls.
    info.colors = colors.empty() ? colorLimit : static_cast<int>(colors.size());
    info.ok = true;
    return info;
}

// Blocks until all bots have ended. The games come back in the order of the batches, not in the
// order in which the processes finished.
std::vector<Game> runBot(const BotRun& run) {
    // Consecutive levels in small batches; a free process takes the next batch.
    std::vector<std::pair<int, int>> batches;
    // A batch is a run of at most three levels that follow one another: 1, 2, 3, 4, 7 become 1-3,
    // 4-4 and 7-7.
    for (std::size_t i = 0; i < run.levels.size();) {
        std::size_t j = i;
        while (j + 1 < run.levels.size() && run.levels[j + 1] == run.levels[j] + 1 && j + 1 - i < 3) ++j;
        batches.push_back({run.levels[i], run.levels[j]});
        i = j + 1;
    }
    // Repeats each batch once per seed, with the copies side by side. The seed below is worked out
    // from this order: with 3 seeds, number 4 is the second batch with firstSeed + 1.
    if (run.firstSeed != 1) {
        std::vector<std::pair<int, int>> each;
        for (const auto& batch : batches)
            for (int k = 0; k < run.seeds; ++k) each.push_back(batch);
        batches = each;
    }
    // The process number keeps the files of two reports running at once apart.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("quillory-levelreport-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(dir);
    std::map<pid_t, std::filesystem::path> running;
    std::vector<std::filesystem::path> outputs;
    int failed = 0; // bots that could not be started or did not end by themselves
    // Takes whichever child ends first. Death by a signal and exit code 2 count as failures, other
    // exit codes do not.
    auto wait = [&] {
        int status = 0;
        pid_t done = waitpid(-1, &status, 0);
        if (done <= 0) return;
        running.erase(done);
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) ++failed;
    };
    for (std::size_t b = 0; b < batches.size(); ++b) {
        while (static_cast<int>(running.size()) >= std::max(run.jobs, 1)) wait();
        // Each process writes to a file of its own, so lines of bots running side by side cannot
        // mix.
        std::filesystem::path out = dir / ("batch-" + std::to_string(b) + ".jsonl");
        outputs.push_back(out);
        std::vector<std::string> args{run.bot.string(), "--levels",
                                      std::to_string(batches[b].first) + "-" +
                                          std::to_string(batches[b].second),
                                      "--player", run.casual ? "casual" : "perfect"};
        if (run.firstSeed == 1) {
            args.insert(args.end(), {"--seeds", std::to_string(run.seeds)});
        } else {
            // Seeds from elsewhere than 1: one seed per process.
            std::size_t seed = b % static_cast<std::size_t>(run.seeds);
            args.insert(args.end(), {"--seed", std::to_string(run.firstSeed + seed)});
        }
        if (run.moves) args.insert(args.end(), {"--moves", std::to_string(*run.moves)});
        if (auto pid = startBot(std::move(args), out))
            running[*pid] = out;
        else
            ++failed;
    }
    while (!running.empty()) wait();
    std::vector<Game> games;
    for (const auto& out : outputs) {
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);)
            if (auto g = parseGameLine(line)) games.push_back(*g);
    }
    // Done before the failure test, because the exit there would leave the directory behind.
    std::filesystem::remove_all(dir);
    if (failed) {
        // A missing game would read as a loss: nothing measured this way is worth keeping.
        std::fprintf(stderr, "quillory-levelreport: %d of %zu bot runs of %s failed; nothing written\n",
                     failed, batches.size(), run.bot.c_str());
        std::exit(2);
    }
    return games;
}

// argv points into the strings of args, which is taken by value and so lives until the spawn is
// done. The list must end in a null pointer, and the program is not looked up in PATH. The caller
// has to wait for the returned process.
std::optional<pid_t> startBot(std::vector<std::string> args, const std::filesystem::path& out) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the file as the child's standard output; its standard error stays that of this tool.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return pid;
}

// stoi stops at the first character that does not fit, so used must reach the end: 12a is refused.
// It throws for text without a number and for one too large for int, and both end as an empty
// result.
std::optional<int> wholeNumber(const std::string& v, int lo, int hi) {
    try {
        std::size_t used = 0;
        int n = std::stoi(v, &used);
        if (used == v.size() && n >= lo && n <= hi) return n;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Games of a level keep their order. A level without games has no entry.
std::map<int, std::vector<Game>> byLevel(const std::vector<Game>& games) {
    std::map<int, std::vector<Game>> out;
    for (const Game& g : games) out[g.level].push_back(g);
    return out;
}

} // namespace levelreport
