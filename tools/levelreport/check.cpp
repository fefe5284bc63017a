/*
 * Plays one level with bot processes and reports progress and the outcome as JSON lines. checkMain
 * reads the options, then has one Games object play three passes in a fixed order: casual and
 * perfect with spare moves, then casual again at the limit checkMoves drew from the first two.
 * checkFigures gathers the results and checkLine turns them into one object. The running bots and
 * their directory are kept in globals, so that failLine, which ends the process, can clear them
 * away.
 */
#include "tools/levelreport/check.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/input_file.h"
#include "engine/core/json.h"
#include "tools/common/command_line.h"
#include "tools/levelgen/levelgen.h"

namespace levelreport {

namespace fs = std::filesystem;

namespace {

// The same spare moves balance plays with.
constexpr int kUnlimitedMoves = 400;

int wins(const std::vector<Game>& games) {
    int w = 0;
    for (const Game& g : games) w += g.win && !g.error;
    return w;
}

// Games lost or in error add neither a win nor shots; 0 stands for no win at all.
double shotsPerWin(const std::vector<Game>& games) {
    int w = 0;
    double shots = 0;
    for (const Game& g : games)
        if (g.win && !g.error) ++w, shots += g.moves;
    return w ? shots / w : 0;
}

// Set by SIGTERM (the editor's Cancel): the games are dropped, the bots stopped, the files removed.
volatile std::sig_atomic_t g_stop = 0;
// Only sets a flag, since removing files and printing are not allowed inside a signal handler;
// play acts on it after its wait.
extern "C" void onStop(int) {
    g_stop = 1;
}

// What a failure leaves behind: the bots still playing and the directory of their games.
std::map<pid_t, fs::path> g_running;
fs::path g_dir;

// std::exit does not run the destructors of local objects, so ~Games would not clean up; this does
// it instead. The bots are killed and waited for before the directory goes, so none can still
// write into it.
[[noreturn]] void failLine(const std::string& why) {
    for (const auto& [pid, out] : g_running) kill(pid, SIGKILL);
    for (const auto& [pid, out] : g_running) waitpid(pid, nullptr, 0);
    std::error_code ec;
    if (!g_dir.empty()) fs::remove_all(g_dir, ec);
    std::printf("%s\n", engine::JsonObject().add("error", why).str().c_str());
    std::fflush(stdout);
    std::exit(2);
}

struct CheckOptions {
    fs::path file, bot;
    int seeds = 10, jobs = 4, level = 1;
};

CheckOptions parseCheck(int argc, char** argv) {
    CheckOptions o;
    engine::CommandLine cli = tools::commandLine(
        "quillory-levelreport check",
        "Plays one level file as balance would (on the seeds 1 to K, aiming at level N's share of casual "
        "wins) and prints JSON lines: one per finished game, then the figures and the moves and stars "
        "balance would set. A mistake is one line {\"error\": ...} and exit code 2.");
    std::optional<std::string> file, bot;
    cli.text("--level-file", file, "FILE", "the level to check");
    cli.number<int>("--seeds", o.seeds, 1, 1000, "K", "play the seeds 1 to K (default 10)");
    cli.number<int>("--jobs", o.jobs, 1, 16, "J", "bots playing at once (default 4)");
    cli.number<int>("--level", o.level, 1, 100000, "N", "aim at level N's share of casual wins (default 1)");
    cli.text("--bot", bot, "PATH", "the bot to play with (default the one beside this tool)");
    if (auto stop = cli.parse(std::vector<std::string>(argv + 2, argv + argc))) {
        // Stops with another code end the normal way; a mistake becomes the JSON error line
        // instead.
        if (stop->exitCode != 2) std::exit(engine::CommandLine::finish(*stop));
        failLine(stop->text);
    }
    if (file) o.file = *file;
    if (bot) o.bot = *bot;
    if (o.file.empty()) failLine("check needs --level-file FILE");
    engine::InputFile level = engine::readInputFile(o.file, kLevelFileLimit, "the level file");
    if (!level) failLine(level.error);
    if (o.bot.empty()) {
        // The bot built beside this tool (tools/bot in the build tree), or installed beside it.
        std::error_code ec;
        // From build/tools/levelreport/tool this looks for build/tools/bot/quillory-bot first,
        // then for quillory-bot in the tool's own directory.
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        o.bot = self.parent_path().parent_path() / "bot" / "quillory-bot";
        if (!fs::is_regular_file(o.bot)) o.bot = self.parent_path() / "quillory-bot";
    }
    if (!fs::is_regular_file(o.bot)) failLine("no bot at " + o.bot.string() + " (give --bot PATH)");
    return o;
}

// Plays the games (one bot process per game, up to `jobs` at once) and says after each one how
// many of `total` are done.
class Games {
  public:
    // Keeps a reference to the options, so they must outlive this object. `total` has to cover all
    // passes together (30 for three passes of 10 seeds), as done_ is not reset between calls of
    // play.
    Games(const CheckOptions& o, int total) : o_(o), total_(total) {
        std::string pattern = (fs::temp_directory_path() / "quillory-check-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. g_dir is
        // set only once the directory exists.
        if (!mkdtemp(pattern.data())) failLine("cannot make a temporary directory");
        dir_ = pattern;
        g_dir = dir_;
    }
    ~Games() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        g_dir.clear();
    }

    // Plays the seeds in turn with one player and returns one game per seed. It starts bots until
    // `jobs` are running, then waits for one to end before the next start; the last loop waits for
    // the rest.
    std::vector<Game> play(bool casual, std::optional<int> moves) {
        std::vector<Game> games;
        std::map<pid_t, fs::path>& running = g_running;
        auto reap = [&] {
            int status = 0;
            pid_t pid = waitpid(-1, &status, 0);
            // Looked at before the pid: a SIGTERM makes waitpid return -1, and the plain return
            // below would just lead to another wait.
            if (g_stop) failLine("stopped");
            if (pid <= 0) return;
            auto it = running.find(pid);
            if (it == running.end()) return;
            fs::path out = it->second;
            // Taken out before any failure is reported: this bot has been waited for, so its pid
            // may already belong to another process, which failLine would kill.
            running.erase(it);
            // A bot ended by a signal or with code 2 is a failure; with other codes its output
            // decides.
            if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
                failLine("the bot " + o_.bot.string() + " failed on " + o_.file.string());
            std::ifstream in(out);
            std::size_t before = games.size();
            for (std::string line; std::getline(in, line);)
                if (auto g = parseGameLine(line)) games.push_back(*g);
            if (games.size() != before + 1)
                failLine("the bot " + o_.bot.string() + " gave no game for " + o_.file.string());
            std::printf("{\"done\": %d, \"total\": %d}\n", ++done_, total_);
            // A piped stdout is buffered, so without the flush a reader would see the progress
            // late.
            std::fflush(stdout);
        };
        for (int seed = 1; seed <= o_.seeds; ++seed) {
            while (static_cast<int>(running.size()) >= o_.jobs) reap();
            // next_ runs on through all passes, so no pass writes over an earlier file.
            fs::path out = dir_ / ("game-" + std::to_string(next_++) + ".jsonl");
            std::vector<std::string> args{o_.bot.string(),
                                          "--level-file",
                                          o_.file.string(),
                                          "--seed",
                                          std::to_string(seed),
                                          "--player",
                                          casual ? "casual" : "perfect"};
            if (moves) args.insert(args.end(), {"--moves", std::to_string(*moves)});
            auto pid = startBot(std::move(args), out);
            if (!pid) failLine("cannot start the bot " + o_.bot.string());
            running[*pid] = out;
        }
        while (!running.empty()) reap();
        // In seed order, as balance reads them.
        std::sort(games.begin(), games.end(), [](const Game& a, const Game& b) { return a.seed < b.seed; });
        return games;
    }

  private:
    const CheckOptions& o_;
    int total_ = 0, done_ = 0, next_ = 0;
    fs::path dir_;
};

} // namespace

// Rounds nine tenths up in whole numbers: 10 seeds need (90 + 9) / 10 = 9 wins, 11 need 10, and 1
// needs 1.
MovesChoice checkMoves(const std::vector<Game>& casualFree, const std::vector<Game>& perfectFree, int seeds,
                       int level) {
    // As balance holds the perfect bot: nine games in ten.
    return chooseMoves(casualFree, perfectFree, levelgen::targetWinRate(level), (seeds * 9 + 9) / 10);
}

CheckFigures checkFigures(const std::vector<Game>& casualFree, const std::vector<Game>& perfectFree,
                          const std::vector<Game>& casualAtLimit, int seeds, int level) {
    CheckFigures f;
    f.seeds = seeds;
    f.level = level;
    f.target = levelgen::targetWinRate(level);
    f.perfectNeeded = (seeds * 9 + 9) / 10;
    f.casualGames = static_cast<int>(casualFree.size());
    f.casualWins = wins(casualFree);
    f.casualShotsPerWin = shotsPerWin(casualFree);
    f.perfectGames = static_cast<int>(perfectFree.size());
    f.perfectWins = wins(perfectFree);
    f.perfectShotsPerWin = shotsPerWin(perfectFree);
    // Worked out again from the same games, seeds and level as in checkMain, so the limit reported
    // is the one casualAtLimit was played under. A caller must keep these arguments in step.
    f.moves = checkMoves(casualFree, perfectFree, seeds, level);
    f.limitGames = static_cast<int>(casualAtLimit.size());
    f.limitWins = wins(casualAtLimit);
    // The stars come from wins under the limit, not from the games with spare moves.
    std::vector<int> scores;
    for (const Game& g : casualAtLimit)
        if (g.win && !g.error) scores.push_back(g.score);
    f.stars = chooseStars(scores);
    return f;
}

std::string checkLine(const CheckFigures& f) {
    engine::JsonObject o;
    o.add("result", "check").add("seeds", f.seeds).add("level", f.level);
    o.addRaw("target", engine::json::fixed(f.target, 3));
    o.add("casualGames", f.casualGames).add("casualWins", f.casualWins);
    o.addRaw("casualShotsPerWin", engine::json::fixed(f.casualShotsPerWin, 1));
    o.add("perfectGames", f.perfectGames).add("perfectWins", f.perfectWins);
    o.addRaw("perfectShotsPerWin", engine::json::fixed(f.perfectShotsPerWin, 1));
    o.add("perfectNeeded", f.perfectNeeded);
    o.add("moves", f.moves.moves)
        .add("casualShort", f.moves.casualShort)
        .add("perfectShort", f.moves.perfectShort);
    o.add("limitGames", f.limitGames).add("limitWins", f.limitWins);
    // The three star keys are present either way; without a win they are null.
    for (int i = 0; i < 3; ++i) {
        std::string key = "star" + std::to_string(i + 1);
        if (f.stars)
            o.add(key, (*f.stars)[static_cast<std::size_t>(i)]);
        else
            o.add(key, nullptr);
    }
    return o.str();
}

int checkMain(int argc, char** argv) {
    CheckOptions o = parseCheck(argc, argv);
    // No SA_RESTART: the wait for a bot returns at once to see the stop.
    struct sigaction stop {};
    stop.sa_handler = onStop;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTERM, &stop, nullptr);
    Games games(o, 3 * o.seeds);
    std::vector<Game> casualFree = games.play(true, kUnlimitedMoves);
    std::vector<Game> perfectFree = games.play(false, kUnlimitedMoves);
    MovesChoice moves = checkMoves(casualFree, perfectFree, o.seeds, o.level);
    std::vector<Game> casualAtLimit = games.play(true, moves.moves);
    std::printf("%s\n",
                checkLine(checkFigures(casualFree, perfectFree, casualAtLimit, o.seeds, o.level)).c_str());
    return 0;
}

} // namespace levelreport
