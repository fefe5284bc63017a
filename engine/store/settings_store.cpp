#include "engine/store/settings_store.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <pwd.h>
#include <set>
#include <system_error>
#include <unistd.h>
#include <variant>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/services.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// "QuLY": marks a SQLite file as this game's settings store.
constexpr int32_t kApplicationId = 0x51754C59;
constexpr int kSchemaVersion = 1;
// Value types in the `type` column.
enum : int { kTypeInt = 1, kTypeFloat = 2, kTypeString = 3 };

using Value = std::variant<int32_t, float, std::string>;

// Why a file could not be used: `Broken` files are moved aside, `Unavailable` ones are left alone
// (locked by another process, no permission, a directory, an I/O error).
enum class OpenResult { Ok, Broken, Unavailable };

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

bool isBrokenFileCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Failures that say nothing about the file itself: another program holds it, the disk or the
// folder refuses the write, memory ran out. The store stays as it is and tries again next save.
bool isTransientCode(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

constexpr const char* kUpsertSql =
    "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM settings WHERE key = ?1";

// A value read as another type than it holds, when that loses nothing: 200.0 or the text "200" is
// the whole number 200, 5 is the decimal number 5 and the text "5".
std::optional<int32_t> asInt(const Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    double d = 0;
    if (auto* f = std::get_if<float>(&v)) {
        d = *f;
    } else {
        const std::string& text = std::get<std::string>(v);
        const char* end = text.data() + text.size();
        int64_t whole = 0;
        auto r = std::from_chars(text.data(), end, whole);
        if (!text.empty() && r.ec == std::errc{} && r.ptr == end) {
            if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
                return std::nullopt;
            return static_cast<int32_t>(whole);
        }
        auto rd = std::from_chars(text.data(), end, d);
        if (text.empty() || rd.ec != std::errc{} || rd.ptr != end) return std::nullopt;
    }
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(d);
}

std::optional<float> asFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    if (auto* i = std::get_if<int32_t>(&v)) {
        float f = static_cast<float>(*i);
        if (static_cast<int64_t>(f) != *i) return std::nullopt; // beyond 2^24 and not a float
        return f;
    }
    const std::string& text = std::get<std::string>(v);
    const char* end = text.data() + text.size();
    double d = 0;
    auto r = std::from_chars(text.data(), end, d);
    if (text.empty() || r.ec != std::errc{} || r.ptr != end || !std::isfinite(d) ||
        !std::isfinite(static_cast<float>(d)))
        return std::nullopt;
    return static_cast<float>(d);
}

std::optional<std::string> asString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    return fmt::format("{}", std::get<float>(v)); // the shortest text that reads back the same
}

bool convertible(const Value& from, std::size_t toType) {
    switch (toType) {
    case 0:
        return asInt(from).has_value();
    case 1:
        return asFloat(from).has_value();
    default:
        return asString(from).has_value();
    }
}

const char* typeName(const Value& v) {
    return std::holds_alternative<int32_t>(v) ? "a whole number"
           : std::holds_alternative<float>(v) ? "a decimal number"
                                              : "a text";
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

} // namespace

struct SettingsStore::Impl {
    fs::path file;
    std::optional<fs::path> movedAside;
    sqlite3* db = nullptr;
    // Backed by a file that could not be opened: the run keeps its settings in memory and
    // every save reports the failure.
    bool unavailable = false;
    std::map<std::string, Value, std::less<>> values;
    // Changes not yet saved: a value to write, or nullopt for a key to delete.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool clearAll = false;
    // Keys already reported as read with another type than they hold.
    mutable std::set<std::string, std::less<>> typeWarned;
    // Keys whose value is as the file holds it (read at open, not yet written by the game).
    std::set<std::string, std::less<>> untouched;
    // Keys whose stored value the game could not read: their row is left as it is, and this
    // run's writes to them stay in memory, so that nothing the game did not understand is lost.
    mutable std::set<std::string, std::less<>> held;
    // The file failed its check but its rows may still read: copy them into the fresh store.
    bool salvage = false;

    ~Impl() { closeDb(); }

    void closeDb() {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    std::string lastError() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    bool exec(const char* sql, int* code = nullptr) {
        int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (code) *code = rc;
        return rc == SQLITE_OK;
    }

    // Runs a query with one integer result.
    std::optional<int64_t> queryInt(const char* sql, int* code) {
        Statement s;
        *code = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
        if (*code != SQLITE_OK) return std::nullopt;
        *code = sqlite3_step(s.stmt);
        if (*code != SQLITE_ROW) return std::nullopt;
        *code = SQLITE_OK;
        return sqlite3_column_int64(s.stmt, 0);
    }

    OpenResult classify(int code, std::string* why) {
        *why = lastError();
        return isBrokenFileCode(code) ? OpenResult::Broken : OpenResult::Unavailable;
    }

    OpenResult createSchema(std::string* why) {
        int code = SQLITE_OK;
        std::string sql =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
            "PRAGMA application_id = " +
            std::to_string(kApplicationId) +
            ";"
            "PRAGMA user_version = " +
            std::to_string(kSchemaVersion) + "; COMMIT;";
        if (exec(sql.c_str(), &code)) return OpenResult::Ok;
        OpenResult r = classify(code, why);
        exec("ROLLBACK");
        return r;
    }

    OpenResult checkSchema(std::string* why) {
        Statement s;
        int code = sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &s.stmt, nullptr);
        if (code != SQLITE_OK) return classify(code, why);
        std::set<std::string> columns;
        bool keyIsPrimary = false;
        while ((code = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
            if (!name) continue;
            columns.insert(name);
            if (std::string_view(name) == "key" && sqlite3_column_int(s.stmt, 5) == 1) keyIsPrimary = true;
        }
        if (code != SQLITE_DONE) return classify(code, why);
        if (columns != std::set<std::string>{"key", "type", "value"} || !keyIsPrimary) {
            *why = "it has no settings table of the expected form";
            return OpenResult::Broken;
        }
        // The statements every save runs must be possible on this table (a view, a table
        // without its key constraint or with other columns would fail each save).
        for (const char* sql : {kUpsertSql, kDeleteSql}) {
            Statement probe;
            code = sqlite3_prepare_v2(db, sql, -1, &probe.stmt, nullptr);
            if (code == SQLITE_OK) continue;
            if (isTransientCode(code)) return classify(code, why);
            *why = "its settings table cannot be written (" + lastError() + ")";
            return OpenResult::Broken;
        }
        return OpenResult::Ok;
    }

    OpenResult checkIntegrity(std::string* why) {
        Statement s;
        // The full check: quick_check passes a damaged index, which then fails every save. The
        // store is small, so this costs a few milliseconds at start-up.
        int code = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &s.stmt, nullptr);
        if (code != SQLITE_OK) return classify(code, why);
        code = sqlite3_step(s.stmt);
        if (code != SQLITE_ROW) return classify(code, why);
        auto* first = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
        std::string verdict = first ? first : "";
        if (verdict != "ok") {
            *why = "the file is damaged (" + verdict + ")";
            return OpenResult::Broken;
        }
        return OpenResult::Ok;
    }

    // Reads one row into the view: its value as the type the row names when the stored value
    // converts to it without loss, otherwise as it is stored (the game may read it as that type).
    // False for a row whose value cannot be held at all (it stays in the file untouched).
    bool readRow(sqlite3_stmt* s, std::string* key) {
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        key->assign(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        int type = sqlite3_column_int(s, 1);
        std::optional<Value> stored;
        switch (sqlite3_column_type(s, 2)) {
        case SQLITE_INTEGER: {
            int64_t v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                stored = static_cast<int32_t>(v);
            else if (type == kTypeString)
                stored = std::to_string(v);
            break;
        }
        case SQLITE_FLOAT: {
            double d = sqlite3_column_double(s, 2);
            if (std::isfinite(static_cast<float>(d)) || !std::isfinite(d)) stored = static_cast<float>(d);
            break;
        }
        case SQLITE_NULL:
            // SQLite keeps NaN as NULL.
            if (type == kTypeFloat) stored = std::numeric_limits<float>::quiet_NaN();
            break;
        default: {
            auto* text = static_cast<const char*>(sqlite3_column_blob(s, 2));
            stored = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        }
        }
        if (!stored) return false;
        std::optional<Value> wanted;
        if (type == kTypeInt) {
            if (auto v = asInt(*stored)) wanted = *v;
        } else if (type == kTypeFloat) {
            if (auto v = asFloat(*stored)) wanted = *v;
        } else if (type == kTypeString) {
            if (auto v = asString(*stored)) wanted = *v;
        }
        values[*key] = wanted ? std::move(*wanted) : std::move(*stored);
        untouched.insert(*key);
        return true;
    }

    OpenResult loadValues(std::string* why) {
        Statement s;
        int code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &s.stmt, nullptr);
        if (code != SQLITE_OK) return classify(code, why);
        std::string key;
        while ((code = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            // A single unreadable row is left in the file untouched; the rest of the store is fine.
            if (!readRow(s.stmt, &key)) {
                held.insert(key);
                Log::warn("settings store {}: the value of '{}' cannot be read; it is kept as it is",
                          file.string(), quoteInput(key));
            }
        }
        if (code != SQLITE_DONE) {
            values.clear();
            untouched.clear();
            held.clear();
            return classify(code, why);
        }
        return OpenResult::Ok;
    }

    // A failed full check often lies in the key index alone, which the rows rebuild.
    OpenResult checkOrRepair(std::string* why) {
        OpenResult r = checkIntegrity(why);
        if (r != OpenResult::Broken) return r;
        std::string damage = *why;
        std::string again;
        if (exec("REINDEX") && checkIntegrity(&again) == OpenResult::Ok) {
            Log::warn("settings store {}: its index was damaged ({}) and is rebuilt; no value is lost",
                      file.string(), damage);
            return OpenResult::Ok;
        }
        salvage = true;
        return OpenResult::Broken;
    }

    // Copies every row that still reads from the file moved aside into the fresh store.
    void salvageRows(const fs::path& from) {
        Statement attach;
        int rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS damaged", -1, &attach.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_bind_text(attach.stmt, 1, from.c_str(), -1, SQLITE_TRANSIENT);
        if (rc == SQLITE_OK) rc = sqlite3_step(attach.stmt) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        if (rc != SQLITE_OK) return;
        bool copied = exec("BEGIN IMMEDIATE;"
                           "INSERT OR REPLACE INTO main.settings (key, type, value) "
                           "SELECT key, type, value FROM damaged.settings WHERE key IS NOT NULL;"
                           "COMMIT;");
        if (!copied && !sqlite3_get_autocommit(db)) exec("ROLLBACK");
        std::string why = copied ? std::string() : lastError();
        exec("DETACH DATABASE damaged");
        if (copied)
            Log::warn("settings store {}: every value that could be read was copied into the fresh store",
                      file.string());
        else
            Log::error("settings store {}: the values of the damaged file could not be copied ({})",
                       file.string(), why);
        values.clear();
        untouched.clear();
        held.clear();
        loadValues(&why);
    }

    OpenResult tryOpen(std::string* why) {
        int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (code != SQLITE_OK) {
            OpenResult r = classify(code, why);
            closeDb();
            return r;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // A rollback journal and full syncs: a crash in the middle of a save leaves the old values.
        if (!exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;", &code))
            return classify(code, why);
        auto tables = queryInt("SELECT count(*) FROM sqlite_schema", &code);
        if (!tables) return classify(code, why);
        auto appId = queryInt("PRAGMA application_id", &code);
        if (!appId) return classify(code, why);
        if (*tables == 0 && *appId == 0) return createSchema(why);
        if (*appId != kApplicationId) {
            *why = "it is not a settings store of this game";
            return OpenResult::Broken;
        }
        for (auto step : {&Impl::checkSchema, &Impl::checkOrRepair, &Impl::loadValues}) {
            OpenResult r = (this->*step)(why);
            if (r != OpenResult::Ok) return r;
        }
        return OpenResult::Ok;
    }

    // Renames the file (and its journal, should one be left) to `<name>.broken-<time>`.
    bool moveAside(std::string* why) {
        fs::path target = withSuffix(file, ".broken-" + timestamp());
        for (int n = 2; fs::exists(target); ++n)
            target = withSuffix(file, ".broken-" + timestamp() + "-" + std::to_string(n));
        std::error_code ec;
        fs::rename(file, target, ec);
        if (ec) {
            *why = ec.message();
            return false;
        }
        for (const char* companion : {"-journal", "-wal", "-shm"}) {
            fs::path from = withSuffix(file, companion);
            if (fs::exists(from, ec)) fs::rename(from, withSuffix(target, companion), ec);
        }
        movedAside = target;
        return true;
    }

    void open() {
        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        std::string why;
        OpenResult r = tryOpen(&why);
        openAfter(r, why);
    }

    // Goes on from the result of opening: a broken file is moved aside and a fresh one used.
    void openAfter(OpenResult r, std::string why) {
        if (r == OpenResult::Broken) {
            closeDb();
            values.clear();
            std::string moveError;
            if (!moveAside(&moveError)) {
                Log::error(
                    "settings store {} cannot be read ({}) and cannot be moved aside ({}); this run keeps "
                    "its settings in memory only",
                    file.string(), why, moveError);
                unavailable = true;
                return;
            }
            Log::error("settings store {} cannot be read ({}); it was moved to {} and a fresh store is used",
                       file.string(), why, movedAside->string());
            bool copy = salvage;
            salvage = false;
            r = tryOpen(&why);
            if (r == OpenResult::Ok && copy) salvageRows(*movedAside);
        }
        if (r != OpenResult::Ok) {
            closeDb();
            values.clear();
            unavailable = true;
            Log::error("settings store {} cannot be opened ({}); this run keeps its settings in memory only",
                       file.string(), why);
        }
    }

    bool bindValue(sqlite3_stmt* s, const Value& v) {
        int rc = SQLITE_OK;
        if (auto* i = std::get_if<int32_t>(&v)) {
            rc = sqlite3_bind_int(s, 2, kTypeInt) | sqlite3_bind_int(s, 3, *i);
        } else if (auto* f = std::get_if<float>(&v)) {
            rc = sqlite3_bind_int(s, 2, kTypeFloat) | sqlite3_bind_double(s, 3, *f);
        } else {
            const auto& str = std::get<std::string>(v);
            rc = sqlite3_bind_int(s, 2, kTypeString) |
                 sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        return rc == SQLITE_OK;
    }

    // SQLITE_OK, or the code of the first step that failed.
    int writePending() {
        Statement upsert, remove;
        int rc = sqlite3_prepare_v2(db, kUpsertSql, -1, &upsert.stmt, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kDeleteSql, -1, &remove.stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (clearAll && !exec("DELETE FROM settings", &rc)) return rc;
        for (const auto& [key, change] : pending) {
            sqlite3_stmt* s = change ? upsert.stmt : remove.stmt;
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            rc = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            if (rc != SQLITE_OK) return rc;
            if (change && !bindValue(s, *change)) return SQLITE_MISUSE;
            rc = sqlite3_step(s);
            if (rc != SQLITE_DONE) return rc;
        }
        return SQLITE_OK;
    }

    // One attempt at writing the held changes; SQLITE_OK or the failing code, with the reason.
    int trySave(std::string* why) {
        int rc = SQLITE_OK;
        if (!exec("BEGIN IMMEDIATE", &rc)) {
            *why = lastError();
            return rc;
        }
        rc = writePending();
        if (rc == SQLITE_OK && !exec("COMMIT", &rc)) rc = rc == SQLITE_OK ? SQLITE_ERROR : rc;
        if (rc != SQLITE_OK) {
            *why = lastError();
            if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        }
        return rc;
    }

    // A save failed for a reason that may lie in the file: check it again, and when it is
    // broken, move it aside and write every value into a fresh store (nothing the game holds
    // is lost). True when the changes were saved that way.
    bool recover(int code, const std::string& failure) {
        std::string why = failure;
        OpenResult verdict = OpenResult::Ok;
        for (auto step : {&Impl::checkSchema, &Impl::checkOrRepair}) {
            verdict = (this->*step)(&why);
            if (verdict != OpenResult::Ok) break;
        }
        if (verdict == OpenResult::Ok) {
            // Repaired in place (a rebuilt index): the held changes go in as they are.
            std::string again;
            if (trySave(&again) != SQLITE_OK) return false;
            pending.clear();
            clearAll = false;
            return true;
        }
        if (verdict != OpenResult::Broken) return false;
        auto kept = values;
        auto keptUntouched = untouched;
        auto keptHeld = held;
        salvage = !clearAll;
        closeDb();
        openAfter(OpenResult::Broken, isBrokenFileCode(code) ? failure : why);
        if (unavailable) {
            values = std::move(kept);
            return false;
        }
        // The rows copied from the damaged file stand as they were; every value the game has
        // changed is written over them, and the values it could not read stay as copied.
        bool copied = !values.empty();
        values = std::move(kept);
        untouched = copied ? std::move(keptUntouched) : decltype(untouched){};
        held = std::move(keptHeld);
        pending.clear();
        for (const auto& [key, v] : values)
            if (!held.contains(key) && !untouched.contains(key)) pending.emplace(key, v);
        clearAll = false;
        std::string again;
        int rc = trySave(&again);
        if (rc != SQLITE_OK) {
            Log::error("settings store {}: cannot save ({}); the changes are kept for the next save",
                       file.string(), again);
            return false;
        }
        pending.clear();
        return true;
    }

    bool save() {
        if (unavailable) {
            Log::error("settings store {} is not open; {} change(s) are kept in memory only", file.string(),
                       pending.size() + (clearAll ? 1 : 0));
            return false;
        }
        if (!db || (pending.empty() && !clearAll)) {
            pending.clear();
            clearAll = false;
            return true;
        }
        std::string why;
        int rc = trySave(&why);
        if (rc != SQLITE_OK && !isTransientCode(rc) && recover(rc, why)) return true;
        if (rc != SQLITE_OK) {
            if (!unavailable)
                Log::error("settings store {}: cannot save ({}); the changes are kept for the next save",
                           file.string(), why);
            return false;
        }
        pending.clear();
        clearAll = false;
        return true;
    }

    // The value as type T, converted when that loses nothing; nullopt (once with a log line) for a
    // value that is no T, which is then held: a save never writes over it.
    template <class T> std::optional<T> find(std::string_view key, const char* wanted) const {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        std::optional<T> v;
        if constexpr (std::is_same_v<T, int32_t>)
            v = asInt(it->second);
        else if constexpr (std::is_same_v<T, float>)
            v = asFloat(it->second);
        else
            v = asString(it->second);
        if (v) return v;
        if (untouched.contains(key)) held.insert(it->first);
        if (typeWarned.insert(it->first).second)
            Log::warn(
                "settings store {}: '{}' holds {}, not {}; its default is used and the stored value is kept",
                file.string(), quoteInput(key), typeName(it->second), wanted);
        return std::nullopt;
    }

    void set(std::string_view key, Value v) {
        std::string k(key);
        auto it = values.find(k);
        if (it != values.end() && untouched.contains(k) && !convertible(it->second, v.index()))
            held.insert(k);
        untouched.erase(k);
        values.insert_or_assign(k, v);
        if (held.contains(k)) {
            if (typeWarned.insert(k).second)
                Log::warn(
                    "settings store {}: '{}' is kept as stored, which this game cannot read; changes to it "
                    "are not saved",
                    file.string(), quoteInput(k));
            return;
        }
        pending.insert_or_assign(std::move(k), std::move(v));
    }
};

SettingsStore::SettingsStore(fs::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->open();
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() {
    if (!impl_->pending.empty() || impl_->clearAll)
        Log::debug("settings store {}: {} unsaved change(s) dropped", impl_->file.string(),
                   impl_->pending.size());
}

bool SettingsStore::has(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

int32_t SettingsStore::getInt(std::string_view key, int32_t fallback) const {
    return impl_->find<int32_t>(key, "a whole number").value_or(fallback);
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    return impl_->find<float>(key, "a decimal number").value_or(fallback);
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    auto v = impl_->find<std::string>(key, "a text");
    return v ? std::move(*v) : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, int32_t v) {
    impl_->set(key, v);
}
void SettingsStore::setFloat(std::string_view key, float v) {
    impl_->set(key, v);
}
void SettingsStore::setString(std::string_view key, std::string_view v) {
    impl_->set(key, std::string(v));
}

std::vector<std::pair<std::string, SettingsStore::Value>> SettingsStore::entries() const {
    return {impl_->values.begin(), impl_->values.end()};
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end()) impl_->values.erase(it);
    // A delete is meant: whatever the row held goes, read or not.
    if (auto h = impl_->held.find(key); h != impl_->held.end()) impl_->held.erase(h);
    if (auto u = impl_->untouched.find(key); u != impl_->untouched.end()) impl_->untouched.erase(u);
    impl_->pending.insert_or_assign(std::string(key), std::nullopt);
}

void SettingsStore::deleteAll() {
    impl_->values.clear();
    impl_->pending.clear();
    impl_->held.clear();
    impl_->untouched.clear();
    impl_->clearAll = true;
}

bool SettingsStore::save() {
    return impl_->save();
}

const fs::path& SettingsStore::file() const {
    return impl_->file;
}

const std::optional<fs::path>& SettingsStore::movedAside() const {
    return impl_->movedAside;
}

SettingsStore& SettingsStore::instance() {
    // Never destroyed at exit (its last words would go to a log that is gone); closed by
    // Services::shutdown() after the scene has saved.
    static SettingsStore* store = new SettingsStore();
    static bool registered = false;
    if (!registered) {
        registered = true;
        Services::add("settings store", ServiceStage::Storage, [] {
            close();
            registered = false;
        });
    }
    return *store;
}

void SettingsStore::close() {
    SettingsStore& current = instance();
    Impl& old = *current.impl_;
    std::size_t unsaved = old.pending.size() + (old.clearAll ? 1 : 0);
    if (unsaved && !old.file.empty())
        Log::warn("settings store {}: {} change(s) could not be saved", old.file.string(), unsaved);
    current.impl_ = std::make_unique<Impl>();
}

void SettingsStore::open(fs::path file) {
    SettingsStore opened(std::move(file));
    SettingsStore& current = instance();
    if (!current.impl_->pending.empty() || current.impl_->clearAll)
        Log::warn("settings store: {} change(s) made before the store was opened are dropped",
                  current.impl_->pending.size());
    // The object stays the same, so references to instance() held elsewhere remain valid.
    current.impl_.swap(opened.impl_);
    opened.impl_->pending.clear();
    opened.impl_->clearAll = false;
}

void SettingsStore::useMemory() {
    auto fresh = std::make_unique<Impl>();
    instance().impl_.swap(fresh);
}

fs::path defaultProfileDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "quillory";
    const char* home = std::getenv("HOME");
    std::string homeDir = home && *home ? home : "";
    if (homeDir.empty()) {
        std::vector<char> buf(16384);
        passwd pw{};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
            homeDir = found->pw_dir;
    }
    if (homeDir.empty()) {
        Log::warn("no home directory is known; the settings are kept in the current directory");
        return fs::current_path() / "quillory";
    }
    return fs::path(homeDir) / ".local" / "share" / "quillory";
}

} // namespace engine
