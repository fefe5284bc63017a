// Exits after a save that failed, as the game does when another program holds its store.
// Run by the store tests: the process must end cleanly (exit code 0), whatever the order in
// which the process-wide services were made.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "engine/core/services.h"
#include "engine/store/settings_store.h"

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    std::string file = argv[1];
    bool shutdown = std::string(argv[2]) == "shutdown";
    // A store whose every write is refused (as a full disk or a read-only file would).
    engine::SettingsStore::open(file);
    engine::Services::shutdown();
    sqlite3* other = nullptr;
    if (sqlite3_open(file.c_str(), &other) != SQLITE_OK) return 65;
    sqlite3_exec(other,
                 "CREATE TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The store is made before anything is logged.
    engine::SettingsStore::open(file);
    engine::SettingsStore::instance().setInt("Gems", 5);
    if (engine::SettingsStore::instance().save()) return 66; // the trigger should have stopped it
    if (shutdown) engine::Services::shutdown();
    return 0; // the store still holds the unsaved change
}
