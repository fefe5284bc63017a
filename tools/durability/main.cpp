// quillory-durability: plays a scripted win again and again and kills the game with SIGKILL at
// random moments (many of them in the middle of a save), and after each kill checks that the
// settings store opens, passes SQLite's full integrity check, is taken by the game without
// being moved aside, and that no stored progress went backwards.
//
//   quillory-durability [--kills N] [--game PATH] [--level N] [--seed N] [--script FILE]
//                       [--seconds S] [--profile DIR] [--random-seed N]
//
// Prints a line every 50 kills and one JSON line at the end; exit code 0 when every check held.
// The profile is kept when a check fails (its path is printed).
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "progress/keys.h"
#include "tools/common/command_line.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int kills = 300;
    fs::path game;
    int level = 14;
    uint64_t seed = 1;
    fs::path script;
    double seconds = 28;
    fs::path profile;
    uint64_t randomSeed = 2021;
};

fs::path selfDir() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

// The progress the game stores, which may only ever grow.
const std::vector<std::string> kProgressKeys = {"maxLevel", "Level.014.StarsCount", "Score14", "Lauched"};

struct Snapshot {
    bool opened = false;
    std::string integrity;
    std::map<std::string, double> progress;
    std::string error;
};

Snapshot inspect(const fs::path& file) {
    Snapshot s;
    if (!fs::exists(file)) {
        s.opened = true; // killed before the store was made: nothing to check yet
        s.integrity = "ok";
        return s;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        s.error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return s;
    }
    s.opened = true;
    sqlite3_stmt* st = nullptr;
    // Reading rolls back a journal left by the kill, as the game's next start would.
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        s.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        s.integrity = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            for (const auto& k : kProgressKeys)
                if (k == key) s.progress[key] = sqlite3_column_double(st, 1);
        }
    } else {
        s.error = std::string("no settings table: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return s;
}

pid_t launch(const Options& o, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {o.game.string(), "--headless", "--profile", o.profile.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stderr) || !std::freopen("/dev/null", "w", stdout)) _exit(127);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

std::vector<std::string> winArgs(const Options& o) {
    return {"--level",  std::to_string(o.level), "--seed",    std::to_string(o.seed),
            "--script", o.script.string(),       "--seconds", std::to_string(o.seconds)};
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool movedAside(const fs::path& profile) {
    for (const auto& e : fs::directory_iterator(profile))
        if (e.path().filename().string().find(".broken-") != std::string::npos) return true;
    return false;
}

int usage(const std::string& why) {
    std::fprintf(stderr, "quillory-durability: %s\n", why.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    o.game = selfDir() / ".." / ".." / "app" / "quillory";
    o.script = fs::path(QUILLORY_SOURCE_DIR) / "tools" / "durability" / "win-level-14.txt";
    std::string game = o.game.string(), script = o.script.string(), profile;
    auto cli =
        tools::commandLine("quillory-durability",
                           "Plays a scripted win again and again against one profile, kills the game with "
                           "SIGKILL at random moments and checks the store after each kill.");
    cli.number<int>("--kills", o.kills, 1, 1000000, "N", "kill the game N times (default 300)");
    cli.text("--game", game, "PATH", "the game program (default: the one built beside this tool)");
    cli.number<int>("--level", o.level, 1, progress::kLevelCount, "N",
                    "the level the script plays (default 14)");
    cli.number<uint64_t>("--seed", o.seed, 0, ~uint64_t{0}, "N", "the game's seed (default 1)");
    cli.text("--script", script, "FILE", "the game's input script (default: a win of level 14)");
    cli.number<double>("--seconds", o.seconds, 1.0 / 60, 3600.0, "S", "the length of one run (default 28)");
    cli.text("--profile", profile, "DIR", "the profile to play against (default: a new temporary one)");
    cli.number<uint64_t>("--random-seed", o.randomSeed, 0, ~uint64_t{0}, "N",
                         "the seed of the kill moments (default 2021)");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    o.game = game;
    o.script = script;
    o.profile = profile;
    if (!fs::exists(o.game))
        return usage("no game at " + engine::CommandLine::quote(game) + " (--game PATH)");
    bool ownProfile = o.profile.empty();
    if (ownProfile) {
        std::string tmpl = (fs::temp_directory_path() / "quillory-durability-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return usage("cannot make a profile directory");
        o.profile = tmpl;
    }
    fs::create_directories(o.profile);
    const fs::path store = o.profile / "settings.db";

    // One run to the end: how long a whole win takes, and that it does win.
    auto t0 = std::chrono::steady_clock::now();
    int full = waitFor(launch(o, winArgs(o)));
    double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    Snapshot first = inspect(store);
    if (!WIFEXITED(full) || WEXITSTATUS(full) != 0 || first.progress["Level.014.StarsCount"] < 1) {
        std::fprintf(stderr, "quillory-durability: the scripted run did not end in a win (profile %s)\n",
                     o.profile.c_str());
        return 1;
    }
    // A fresh profile for the kills, so the first wins are written under them too.
    fs::remove_all(o.profile);
    fs::create_directories(o.profile);

    std::mt19937_64 rng(o.randomSeed);
    std::uniform_real_distribution<double> when(0.0, runSeconds * 1.05);
    std::map<std::string, double> best; // the highest value of each key seen so far
    int failures = 0, killedMidRun = 0;
    for (int k = 1; k <= o.kills && failures == 0; ++k) {
        pid_t pid = launch(o, winArgs(o));
        double delay = when(rng);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        kill(pid, SIGKILL);
        int status = waitFor(pid);
        if (WIFSIGNALED(status)) ++killedMidRun;

        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "kill %d after %.3f s: %s (profile %s)\n", k, delay, what.c_str(),
                         o.profile.c_str());
            ++failures;
        };
        Snapshot s = inspect(store);
        if (!s.opened) {
            fail("the store does not open: " + s.error);
            break;
        }
        if (s.integrity != "ok") fail("the integrity check says: " + s.integrity);
        if (!s.error.empty()) fail(s.error);
        for (const auto& [key, value] : s.progress) {
            if (value < best[key])
                fail(key + " went back from " + std::to_string(best[key]) + " to " + std::to_string(value));
            best[key] = std::max(best[key], value);
        }
        for (const auto& [key, value] : best)
            if (!s.progress.count(key)) fail(key + " is gone (it was " + std::to_string(value) + ")");
        // The game itself takes the store as it is.
        waitFor(launch(o, {"--frames", "1"}));
        if (movedAside(o.profile)) fail("the game moved the store aside as broken");
        if (k % 50 == 0)
            std::printf("%d kills, %d in the middle of a run: every check held\n", k, killedMidRun);
        std::fflush(stdout);
    }
    std::printf("{\"kills\": %d, \"killed_mid_run\": %d, \"failures\": %d, \"run_seconds\": %.2f, "
                "\"stars\": %g, \"max_level\": %g}\n",
                o.kills, killedMidRun, failures, runSeconds, best["Level.014.StarsCount"], best["maxLevel"]);
    if (failures == 0 && ownProfile) fs::remove_all(o.profile);
    return failures == 0 ? 0 : 1;
}
