#pragma once
// The settings store: typed values (int32, float32, string) by key, on SQLite.
// Writes are held in memory and written in one transaction at save(); a write without a
// save becomes durable with the next save. A damaged index is rebuilt; a file that cannot be
// opened as a store is moved aside (never deleted) and a fresh store is used, holding every row
// of the old one that still reads; the log says so.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class SettingsStore {
  public:
    // Opens (or creates) the store file; never fails: a broken file is moved aside. A file that
    // cannot be opened at all (no permission, locked by another program) is left alone: the run
    // keeps its settings in memory and every save() reports false.
    explicit SettingsStore(std::filesystem::path file);
    // An in-memory store that is never written (tests, benchmarks).
    SettingsStore();
    ~SettingsStore();

    bool has(std::string_view key) const;
    // A value is read as the type asked for when it converts without loss (the text "200" or
    // 200.0 as the whole number 200, 5 as 5.0 or "5"); otherwise the fallback comes back, and the
    // stored value is held: it stays in the file as it is, and this run's writes to that key are
    // kept in memory only. A value the file holds in a form no type can read is held the same.
    int32_t getInt(std::string_view key, int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    void setInt(std::string_view key, int32_t v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    void deleteKey(std::string_view key);
    // Every value as the game reads it now (saved or not), in key order.
    using Value = std::variant<int32_t, float, std::string>;
    std::vector<std::pair<std::string, Value>> entries() const;
    void deleteAll();
    // Writes every held change in one transaction; false (and a log line) when it could not.
    bool save();

    const std::filesystem::path& file() const;
    // Set when the file found at open could not be read and was moved to this path.
    const std::optional<std::filesystem::path>& movedAside() const;

    // The process-wide store the game uses (opened by the app at start-up; an in-memory
    // store until then).
    static SettingsStore& instance();
    static void open(std::filesystem::path file);
    static void useMemory();
    // Closes the process-wide store's file (saying so when changes could not be saved); the
    // store is in memory afterwards. Services::shutdown() calls it last.
    static void close();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The user's data directory for the game (XDG_DATA_HOME/quillory, ~/.local/share/quillory).
std::filesystem::path defaultProfileDir();
// The store's file inside a profile directory.
inline constexpr const char* kSettingsFileName = "settings.db";

} // namespace engine
