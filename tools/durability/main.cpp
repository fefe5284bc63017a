// quillory-durability: plays a scripted win again and again and kills the game with SIGKILL at
// random moments (many of them in the middle of a save), and after each kill checks that the
// settings store opens, passes SQLite's full integrity check, is taken by the game without
// being moved aside, and that no stored progress went backwards.
//
// The kills go round the flows a player meets: the first launch's consent flow, the scripted win
// and its reward windows, the map, the settings window and a language change.
//
//   quillory-durability [--kills N] [--game PATH] [--level N] [--seed N] [--script FILE]
//                       [--seconds S] [--profile DIR] [--random-seed N]
//
// Prints a line every 50 kills and one JSON line at the end; exit code 0 when every check held.
// The profile is kept when a check fails (its path is printed); its own temporary one is removed
// otherwise.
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
    double seconds = 120; // the longest the scripted win may take; it stops once the win is stored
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
    // Killed before the store's table was made (its first transaction rolled back): the game
    // makes it at its next start, as it does for a missing file.
    bool empty =
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
    sqlite3_finalize(st);
    if (empty) {
        sqlite3_close(db);
        return s;
    }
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

pid_t launch(const Options& o, const fs::path& profile, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {o.game.string(), "--headless", "--profile", profile.string()};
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

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A stored whole number, or nullopt while the store or the key is not there (read-only, so the
// game's own writes go on as they would).
std::optional<double> storedValue(const fs::path& file, const char* key) {
    sqlite3* db = nullptr;
    std::optional<double> out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_double(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The moments the game is killed in: the first launch's consent flow, the scripted win with its
// reward windows, the map, the settings window and a language change.
struct Flow {
    std::string name;
    std::vector<std::string> args;
    bool freshProfile = false; // the first launch: a profile of its own, new for every kill
    double seconds = 0;        // wall time of a whole run, measured before the kills
};

std::vector<Flow> flows(const Options& o, const fs::path& scripts) {
    auto script = [&](const char* name, const char* text) {
        fs::path file = scripts / name;
        FILE* f = std::fopen(file.c_str(), "w");
        if (f) {
            std::fputs(text, f);
            std::fclose(f);
        }
        return file.string();
    };
    return {
        {"win",
         {"--level", std::to_string(o.level), "--seed", std::to_string(o.seed), "--script", o.script.string(),
          "--seconds", std::to_string(o.seconds)}},
        {"consent",
         {"--seconds", "26", "--script",
          script("consent.txt",
                 "at 2 tap privatySelectBut\nat 3 tap privatySelectBut\nat 19 tap pagePlay\n")},
         true},
        {"map",
         {"--scene", "newMap", "--seconds", "8", "--script",
          script("map.txt", "at 3 tap node1\nat 4.5 tap readyGoBut\n")}},
        {"settings",
         {"--level", "1", "--seconds", "6", "--script",
          script("settings.txt",
                 "at 2 tap setBut\nat 3 tap videoBut\nat 3.5 tap videoBut\nat 4 tap videoBut\n")}},
        {"language",
         {"--level", "1", "--seconds", "9", "--script",
          script("language.txt", "at 2 tap setBut\nat 3 tap languageBut\nat 4 tap KoreaN\nat 5 tap RussiaN\n"
                                 "at 6 tap EnglishN\nat 7 tap languageClose\n")}},
    };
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
    std::error_code ec;
    bool ownProfile = o.profile.empty();
    if (ownProfile) {
        std::string tmpl = (fs::temp_directory_path() / "quillory-durability-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return usage("cannot make a profile directory");
        o.profile = tmpl;
    } else if (fs::exists(o.profile, ec) && !fs::is_directory(o.profile, ec)) {
        return usage("the profile " + o.profile.string() + " is not a folder");
    }
    fs::create_directories(o.profile, ec);
    if (ec) return usage("cannot make the profile " + o.profile.string() + ": " + ec.message());
    // The flows' scripts and the first launches' profiles live beside the player's profile.
    const fs::path work = o.profile / "durability";
    const fs::path main = o.profile / "profile", fresh = work / "first-launch";
    fs::create_directories(work, ec);
    std::vector<Flow> all = flows(o, work);
    auto cleanUp = [&] {
        if (ownProfile)
            fs::remove_all(o.profile, ec);
        else
            fs::remove_all(work, ec), fs::remove_all(main, ec);
    };

    // One whole run of each flow: how long it takes, and that it does what it should. The win is
    // waited for until it is stored, however long the machine takes.
    for (Flow& f : all) {
        fs::path profile = f.freshProfile ? fresh : main;
        fs::remove_all(profile, ec);
        fs::create_directories(profile, ec);
        auto t0 = std::chrono::steady_clock::now();
        pid_t pid = launch(o, profile, f.args);
        int status = 0;
        bool won = false;
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (f.name == "win" &&
                storedValue(profile / "settings.db", "Level.014.StarsCount").value_or(0) >= 1) {
                won = true;
                f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                if (done == 0) {
                    // The reward windows follow the win: the kills reach into them.
                    std::this_thread::sleep_for(std::chrono::duration<double>(f.seconds * 0.3));
                    kill(pid, SIGTERM);
                    waitFor(pid);
                }
                f.seconds *= 1.3;
                break;
            }
            if (done == pid) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (f.name != "win")
            f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1.05;
        bool ok = f.name == "win" ? won : WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!ok) {
            std::fprintf(stderr, "quillory-durability: the %s run did not %s (profile %s)\n", f.name.c_str(),
                         f.name == "win" ? "store a win" : "end cleanly", profile.c_str());
            return 1;
        }
    }
    // A fresh profile for the kills, so the first wins are written under them too.
    fs::remove_all(main, ec);
    fs::create_directories(main, ec);

    std::mt19937_64 rng(o.randomSeed);
    std::map<std::string, double> best; // the highest value of each key seen so far
    std::map<std::string, int> killsPerFlow;
    int failures = 0, killedMidRun = 0;
    for (int k = 1; k <= o.kills && failures == 0; ++k) {
        const Flow& f = all[static_cast<std::size_t>(k - 1) % all.size()];
        fs::path profile = f.freshProfile ? fresh : main;
        if (f.freshProfile) {
            fs::remove_all(profile, ec);
            fs::create_directories(profile, ec);
        }
        const fs::path store = profile / "settings.db";
        pid_t pid = launch(o, profile, f.args);
        double delay = std::uniform_real_distribution<double>(0.0, f.seconds)(rng);
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        kill(pid, SIGKILL);
        int status = waitFor(pid);
        if (WIFSIGNALED(status)) ++killedMidRun;
        ++killsPerFlow[f.name];

        auto fail = [&](const std::string& what) {
            std::fprintf(stderr, "kill %d (%s) after %.3f s: %s (profile %s)\n", k, f.name.c_str(), delay,
                         what.c_str(), profile.c_str());
            ++failures;
        };
        Snapshot s = inspect(store);
        if (!s.opened) {
            fail("the store does not open: " + s.error);
            break;
        }
        if (s.integrity != "ok") fail("the integrity check says: " + s.integrity);
        if (!s.error.empty()) fail(s.error);
        if (!f.freshProfile) {
            for (const auto& [key, value] : s.progress) {
                if (value < best[key])
                    fail(key + " went back from " + std::to_string(best[key]) + " to " +
                         std::to_string(value));
                best[key] = std::max(best[key], value);
            }
            for (const auto& [key, value] : best)
                if (!s.progress.count(key)) fail(key + " is gone (it was " + std::to_string(value) + ")");
        }
        // The game itself takes the store as it is.
        waitFor(launch(o, profile, {"--frames", "1"}));
        if (movedAside(profile)) fail("the game moved the store aside as broken");
        if (k % 50 == 0)
            std::printf("%d kills, %d in the middle of a run: every check held\n", k, killedMidRun);
        std::fflush(stdout);
    }
    std::string perFlow;
    for (const auto& [name, n] : killsPerFlow)
        perFlow += (perFlow.empty() ? "" : ", ") + ("\"" + name + "\": ") + std::to_string(n);
    std::printf("{\"kills\": %d, \"killed_mid_run\": %d, \"failures\": %d, \"win_seconds\": %.2f, "
                "\"stars\": %g, \"max_level\": %g, \"per_flow\": {%s}}\n",
                o.kills, killedMidRun, failures, all[0].seconds / 1.3, best["Level.014.StarsCount"],
                best["maxLevel"], perFlow.c_str());
    if (failures == 0) cleanUp();
    return failures == 0 ? 0 : 1;
}
