/*
 * Tests the settings store on real SQLite files: values, deletes and type conversions first, then
 * damaged files, crashes and failed saves. Many tests take the same path: a store in an inner
 * scope writes and closes the file, a plain connection or raw bytes may then alter it, and a
 * second store shows what survived. Each fixture test has its own temporary directory, but the
 * recent log lines and the process-wide store are shared, so SetUp clears the first and TearDown
 * puts the second back in memory. The last test stands apart and checks how the profile directory
 * follows from the environment.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "tests/support/scoped_env.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for the comparisons below. A file that cannot be opened reads
// as an empty string.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Both parts must stand on the same line. The default for b is found in every line, so one
// argument is enough.
bool logMentions(std::string_view a, std::string_view b = {}) {
    for (const auto& line : Log::recent())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// Runs SQL on a file with a plain connection, outside the store.
void rawSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    // One call runs all the statements in the string. err stays null on success, and sqlite3_free
    // ignores null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// The page number where an index or table starts.
int rootPage(const fs::path& p, const char* name) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    // SQLite numbers its pages from 1, so 0 can mean that the name was not found.
    int page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return page;
}

// Returns the first row: "ok", or the first problem found. SQLite's quick check does not compare
// an index with the rows of its table, which makeDamagedIndex relies on.
std::string quickCheck(const fs::path& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
    // The text belongs to the statement, so it is copied before sqlite3_finalize frees it.
    std::string out =
        sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

// A store whose key index is well formed but belongs to other rows: the quick check passes it.
void makeDamagedIndex(const fs::path& p) {
    {
        SettingsStore s(p);
        for (int i = 0; i < 50; ++i) s.setInt("key" + std::to_string(i), i);
        ASSERT_TRUE(s.save());
    }
    // The text primary key makes SQLite build an automatic index for decoy, a well-formed one that
    // holds 'zz1' and 'zz2' instead of the settings keys.
    rawSql(p, "CREATE TABLE decoy (k TEXT PRIMARY KEY); INSERT INTO decoy VALUES ('zz1'), ('zz2');");
    int settingsIndex = rootPage(p, "sqlite_autoindex_settings_1");
    int decoyIndex = rootPage(p, "sqlite_autoindex_decoy_1");
    ASSERT_GT(settingsIndex, 0);
    ASSERT_GT(decoyIndex, 0);
    // Swaps the two start pages: if the settings index starts at page 3 and the decoy's at page 5,
    // they become 5 and 3. SQLite refuses an update of its schema table unless writable_schema is
    // on.
    std::string swap = "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = CASE name "
                       "WHEN 'sqlite_autoindex_settings_1' THEN " +
                       std::to_string(decoyIndex) + " ELSE " + std::to_string(settingsIndex) +
                       " END WHERE name IN ('sqlite_autoindex_settings_1', 'sqlite_autoindex_decoy_1');";
    rawSql(p, swap.c_str());
    // Confirms the premise of the tests that use this file: the damage is there, yet the quick
    // check reports nothing.
    ASSERT_EQ(quickCheck(p), "ok");
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path file;
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
        std::string tmpl = (fs::temp_directory_path() / "quillory-store-XXXXXX").string();
        // mkdtemp writes the real name over the X's in place, so tmpl must be a writable string
        // and dir is taken from it afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / kSettingsFileName;
    }
    void TearDown() override {
        // Lets the process-wide store go from the test's file before the directory is removed, and
        // gives the next test a store in memory.
        SettingsStore::useMemory();
        fs::remove_all(dir);
    }
    size_t filesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveAReopen) {
    // The length is given because the text has a zero inside, where a plain literal would end. 34
    // characters and the literal's own closing zero make 35, so the string also ends in a zero.
    const std::string tricky = std::string("a'b\"c; DROP TABLE settings;--\0tail", 35);
    {
        SettingsStore s(file);
        EXPECT_FALSE(s.movedAside());
        s.setInt("Gems", 1250);
        s.setInt("min", std::numeric_limits<int32_t>::min());
        s.setInt("max", std::numeric_limits<int32_t>::max());
        s.setFloat("RestLifeTimer", 3599.5f);
        // Below the smallest normal float, about 1.18e-38, so it also checks that subnormal values
        // are not flushed to zero.
        s.setFloat("tiny", 1e-38f);
        // SQLite turns a NaN bound as a number into NULL, so this value comes back only if the
        // store treats it apart.
        s.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s.setFloat("inf", -std::numeric_limits<float>::infinity());
        s.setString("DateOfExit", "12/23/2026 4:05:09 AM");
        s.setString("arabic", "سلام");
        s.setString("empty", "");
        s.setString(tricky, tricky); // keys and values go in as bound parameters
        ASSERT_TRUE(s.save());
    }
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_EQ(s.getInt("Gems"), 1250);
    EXPECT_EQ(s.getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.getInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.getFloat("RestLifeTimer"), 3599.5f);
    EXPECT_EQ(s.getFloat("tiny"), 1e-38f);
    EXPECT_TRUE(std::isnan(s.getFloat("nan")));
    EXPECT_EQ(s.getFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.getString("DateOfExit"), "12/23/2026 4:05:09 AM");
    EXPECT_EQ(s.getString("arabic"), "سلام");
    // An empty string is a stored value, not a missing key: has() is true and the default "x" is
    // not used.
    EXPECT_TRUE(s.has("empty"));
    EXPECT_EQ(s.getString("empty", "x"), "");
    EXPECT_EQ(s.getString(tricky), tricky);
    // Missing keys read as the caller's default.
    EXPECT_FALSE(s.has("surplusAdCount"));
    EXPECT_EQ(s.getInt("surplusAdCount", 20), 20);
    EXPECT_EQ(s.getFloat("allMoney"), 0.f);
    EXPECT_EQ(s.getString("surplusAdDate", "0000"), "0000");
}

TEST_F(SettingsStoreTest, AWriteWithoutSaveBecomesDurableOnlyWithTheNextSave) {
    {
        SettingsStore s(file);
        s.setInt("Gems", 100);
        ASSERT_TRUE(s.save());
        // The scope ends without a save, so this 40 is dropped and the next store reads 100.
        s.setInt("Gems", 40);            // spent, not saved
        EXPECT_EQ(s.getInt("Gems"), 40); // the view shows the latest write at once
    }
    {
        SettingsStore s(file);
        EXPECT_EQ(s.getInt("Gems"), 100);
        s.setInt("Gems", 40);
        s.setInt("Lifes", 4);
        ASSERT_TRUE(s.save()); // a later save by another writer takes the held write along
    }
    SettingsStore s(file);
    EXPECT_EQ(s.getInt("Gems"), 40);
    EXPECT_EQ(s.getInt("Lifes"), 4);
}

TEST_F(SettingsStoreTest, DeletesAreHeldUntilSaveLikeWrites) {
    {
        SettingsStore s(file);
        s.setInt("a", 1);
        s.setInt("b", 2);
        s.setString("c", "3");
        ASSERT_TRUE(s.save());
        // Hidden from this store at once, but not saved, so the key is back when the file is next
        // opened.
        s.deleteKey("a");
        EXPECT_FALSE(s.has("a"));
    }
    {
        SettingsStore s(file);
        EXPECT_TRUE(s.has("a"));
        s.deleteKey("a");
        ASSERT_TRUE(s.save());
    }
    {
        SettingsStore s(file);
        EXPECT_FALSE(s.has("a"));
        EXPECT_EQ(s.getInt("b"), 2);
        // Order counts within one save: d is written after deleteAll and must survive it, while b
        // and c go.
        s.deleteAll();
        s.setInt("d", 4);
        EXPECT_FALSE(s.has("b"));
        ASSERT_TRUE(s.save());
    }
    SettingsStore s(file);
    EXPECT_FALSE(s.has("b"));
    EXPECT_FALSE(s.has("c"));
    EXPECT_EQ(s.getInt("d"), 4);
}

TEST_F(SettingsStoreTest, ReadingAnotherTypeConvertsOnlyWithoutLoss) {
    SettingsStore s(file);
    s.setInt("Music", 1);
    s.setFloat("allMoney", 2.5f);
    s.setString("rewardStr", "3A");
    s.setFloat("whole", 200.f);
    // This is 2^24 + 1; the nearest floats are 16777216 and 16777218, so reading it as a float
    // gives the default -1.
    s.setInt("big", 16777217); // no float holds it
    s.setString("text", "-42");
    EXPECT_EQ(s.getFloat("Music", -1.f), 1.f);
    EXPECT_EQ(s.getString("Music", "none"), "1");
    // 2.5 as an int would lose its half, so the default comes back instead of 2.
    EXPECT_EQ(s.getInt("allMoney", 7), 7);
    EXPECT_EQ(s.getString("allMoney"), "2.5");
    // The whole text must be a number: "3A" gives the default 7, not 3.
    EXPECT_EQ(s.getInt("rewardStr", 7), 7);
    EXPECT_EQ(s.getInt("whole"), 200);
    EXPECT_EQ(s.getFloat("big", -1.f), -1.f);
    EXPECT_EQ(s.getInt("text"), -42);
    EXPECT_EQ(s.getFloat("text"), -42.f);
    EXPECT_TRUE(s.has("Music"));
    // A write of another type replaces the stored type, also across a reopen.
    s.setString("Music", "on");
    ASSERT_TRUE(s.save());
    SettingsStore again(file);
    EXPECT_EQ(again.getInt("Music", 9), 9);
    EXPECT_EQ(again.getString("Music"), "on");
}

// Values another build or a hand edit left in the file with another type: each reads when that
// loses nothing; one the game cannot read stays in the file as it was, whatever the game writes.
TEST_F(SettingsStoreTest, StoredValuesOfAnotherTypeReadOrStayUntouched) {
    { SettingsStore create(file); }
    // Rows with a type column that does not match the value, a type the store does not write here
    // (9), and a number too big for 32 bits. Type 1 marks an int, as the rows written by setInt
    // show below.
    rawSql(file, "INSERT INTO settings VALUES ('maxLevel', 1, '200'), ('Gems', 3, '174'), ('Lifes', 1, 4.0),"
                 "('Music', 2, 1), ('Name', 3, 12), ('Bad', 1, 'abc'), ('Huge', 1, 5000000000),"
                 "('Odd', 9, 'x'), ('Half', 1, 2.5);");
    {
        SettingsStore s(file);
        EXPECT_EQ(s.getInt("maxLevel"), 200);
        EXPECT_EQ(s.getInt("Gems"), 174);
        EXPECT_EQ(s.getInt("Lifes"), 4);
        EXPECT_EQ(s.getFloat("Music"), 1.f);
        EXPECT_EQ(s.getString("Name"), "12");
        EXPECT_EQ(s.getInt("Bad", 14), 14);
        EXPECT_EQ(s.getInt("Huge", -1), -1);
        // The game plays on with what it could read and saves.
        for (const char* key : {"maxLevel", "Gems", "Bad", "Huge", "Odd", "Half"})
            s.setInt(key, s.getInt(key) + 1);
        // The save succeeds although four of the six writes are kept out of the file. Bad, for
        // one, reads as 0 and is set to 1, yet its row still holds 'abc'.
        EXPECT_TRUE(s.save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    auto row = [&](const char* key) {
        sqlite3_stmt* st = nullptr;
        // quote() puts text in quotes and leaves numbers bare, so the result tells a stored '201'
        // from a stored 201.
        sqlite3_prepare_v2(db, "SELECT type || ':' || quote(value) FROM settings WHERE key = ?1", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        std::string out =
            sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(row("maxLevel"), "1:201");
    EXPECT_EQ(row("Gems"), "1:175");
    EXPECT_EQ(row("Bad"), "1:'abc'");
    EXPECT_EQ(row("Huge"), "1:5000000000");
    EXPECT_EQ(row("Odd"), "9:'x'");
    EXPECT_EQ(row("Half"), "1:2.5");
    sqlite3_close(db);
}

// A store whose rows read but whose index is damaged is mended, not replaced: every value stays.
TEST_F(SettingsStoreTest, ADamagedIndexIsRepairedWithEveryValue) {
    struct Case {
        const char* name;
        bool scribble; // junk over the index's page, or a well-formed index of other rows
    } cases[] = {{"index of other rows", false}, {"junk over the index", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // makeDamagedIndex creates the table decoy, which would fail on the file left by the case
        // before.
        fs::remove(file);
        makeDamagedIndex(file);
        if (c.scribble) {
            // The schema was swapped already, so this is the page the settings index points to
            // now.
            int index = rootPage(file, "sqlite_autoindex_settings_1");
            std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
            // Pages count from 1, and 4096 is SQLite's default page size: page 3 starts at byte
            // 8192, so the junk starts at 8292. It spares the page's header and ends at byte 3100
            // of the page, before the next one.
            f.seekp(static_cast<std::streamoff>(index - 1) * 4096 + 100);
            std::string junk(3000, '\x5A');
            f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        }
        {
            SettingsStore s(file);
            for (int i = 0; i < 50; ++i) EXPECT_EQ(s.getInt("key" + std::to_string(i), -1), i) << i;
            s.setInt("key7", 700);
            EXPECT_TRUE(s.save());
        }
        SettingsStore again(file);
        // Not moved aside on this opening, and the values below are all there: the file was mended
        // where it lay.
        EXPECT_FALSE(again.movedAside());
        EXPECT_EQ(again.getInt("key7"), 700);
        EXPECT_EQ(again.getInt("key49"), 49);
        EXPECT_EQ(quickCheck(file), "ok");
    }
}

// Files that cannot serve as a store: each is moved aside byte for byte and a fresh store is used.
TEST_F(SettingsStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreWorks) {
    // A real store big enough to span many pages, to cut short.
    fs::path big = dir / "big.db";
    {
        SettingsStore s(big);
        // 400 values of 120 bytes are 48000 bytes, at least 12 pages of 4096. The letter runs
        // through the alphabet, so key27 is filled with 'b'.
        for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
        ASSERT_TRUE(s.save());
    }
    // The truncated case keeps the first two fifths. The file header survives, so it still looks
    // like a database, but pages its tables point to are gone.
    std::string bigBytes = readBytes(big);
    fs::path other = dir / "other.db";
    rawSql(other, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
    fs::path wrongColumns = dir / "columns.db";
    rawSql(wrongColumns, "CREATE TABLE settings (name TEXT, data BLOB); PRAGMA application_id = 1366641753;");
    fs::path noKey = dir / "nokey.db";
    // The column names match, but key is not a primary key, so nothing would stop two rows with
    // the same key.
    rawSql(noKey, "CREATE TABLE settings (key TEXT, type INTEGER, value); PRAGMA application_id = 1366641753;"
                  "INSERT INTO settings VALUES ('key1', 1, 5);");
    fs::path view = dir / "view.db";
    // A view reads like the right table, but SQLite does not accept plain writes to one.
    rawSql(view,
           "CREATE TABLE t (key TEXT PRIMARY KEY, type INTEGER, value);"
           "CREATE VIEW settings AS SELECT key, type, value FROM t; PRAGMA application_id = 1366641753;");

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes",
         std::string("this is not a database at all \x01\x02\x03", 33) + std::string(5000, '\xAB')},
        {"truncated store", bigBytes.substr(0, bigBytes.size() * 2 / 5)},
        {"another program's database", readBytes(other)},
        {"settings table of another form", readBytes(wrongColumns)},
        {"settings table without its key", readBytes(noKey)},
        {"settings that are a view", readBytes(view)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clearRecent();
        fs::remove_all(dir / "case");
        fs::create_directories(dir / "case");
        fs::path f = dir / "case" / kSettingsFileName;
        writeBytes(f, c.bytes);
        {
            SettingsStore s(f);
            // An assertion, because the lines below dereference the result.
            ASSERT_TRUE(s.movedAside());
            // Equal bytes show that trying to open the file did not change it.
            EXPECT_EQ(readBytes(*s.movedAside()), c.bytes);
            EXPECT_EQ(s.movedAside()->parent_path(), f.parent_path());
            EXPECT_NE(s.movedAside()->filename().string().find("settings.db.broken-"), std::string::npos);
            EXPECT_TRUE(logMentions(f.string(), s.movedAside()->string()));
            // The truncated store and the table without its key were both built with key1, so this
            // shows that no old value is carried over.
            EXPECT_FALSE(s.has("key1"));
            s.setInt("Lauched", 1);
            EXPECT_TRUE(s.save());
        }
        SettingsStore s(f);
        // movedAside() speaks of this opening alone: the fresh file was accepted as it is.
        EXPECT_FALSE(s.movedAside());
        EXPECT_EQ(s.getInt("Lauched"), 1);
    }
}

// Damage that shows only when a save touches it: the store checks the file again, moves it
// aside and writes everything it holds into a fresh one.
TEST_F(SettingsStoreTest, ASaveThatFindsTheFileDamagedGoesOnWithAFreshStore) {
    {
        SettingsStore s(file);
        for (int i = 0; i < 300; ++i) s.setString("k" + std::to_string(i), std::string(100, 'o'));
        ASSERT_TRUE(s.save());
    }
    int index = rootPage(file, "sqlite_autoindex_settings_1");
    // Page 1 holds the file header and the schema, so junk there would be another kind of damage
    // than the one meant here.
    ASSERT_GT(index, 1);
    // Opened while the file is still whole, so the check on opening finds nothing and the damage
    // must show later.
    SettingsStore s(file);
    ASSERT_FALSE(s.movedAside());
    {
        // Another program scribbles over the index while the game runs.
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(index - 1) * 4096);
        std::string junk(4000, '\x5A');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
        // ... and changes the file's change counter, as any writer does, so the game reads anew.
        f.seekp(24);
        f.write("\x7F\x01\x02\x03", 4);
    }
    // A new key and a changed one, so the save has to go through the damaged index.
    s.setInt("Gems", 77);
    s.setString("k5", "changed");
    EXPECT_TRUE(s.save());
    ASSERT_TRUE(s.movedAside());
    EXPECT_TRUE(logMentions(file.string(), s.movedAside()->string()));
    // The store must go on with the fresh file, not just survive one save.
    s.setInt("Lifes", 3);
    EXPECT_TRUE(s.save());

    SettingsStore again(file);
    EXPECT_FALSE(again.movedAside());
    EXPECT_EQ(again.getInt("Gems"), 77);
    EXPECT_EQ(again.getInt("Lifes"), 3);
    EXPECT_EQ(again.getString("k5"), "changed");
    // k299 was not set again after the damage, so it came from the values the store held in
    // memory.
    EXPECT_EQ(again.getString("k299"), std::string(100, 'o'));
}

TEST_F(SettingsStoreTest, AValueOfAnotherTypeIsReportedOncePerKey) {
    SettingsStore s(file);
    s.setFloat("Level.001.StarsCount", 2.5f);
    // 2.5 is no int, so each of the three reads gives the default 0, but one line is logged for
    // all of them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.getInt("Level.001.StarsCount", 0), 0);
    EXPECT_EQ(s.getString("Level.001.StarsCount", "-"), "2.5");
    auto reports = std::count_if(Log::recent().begin(), Log::recent().end(), [](const std::string& l) {
        return l.find("'Level.001.StarsCount'") != std::string::npos;
    });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(s.getFloat("Level.001.StarsCount"), 2.5f);
}

TEST_F(SettingsStoreTest, ACrashInTheMiddleOfASaveLeavesTheOldValues) {
    {
        SettingsStore s(file);
        for (int i = 0; i < 300; ++i) s.setString("k" + std::to_string(i), std::string(200, 'o'));
        ASSERT_TRUE(s.save());
    }
    // A child process rewrites every value with a tiny page cache, so new pages reach the file before
    // the commit, and dies without committing.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(2);
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE settings SET value = 'new';", nullptr, nullptr,
                     nullptr);
        // _exit skips destructors and exit handlers, and the connection is not closed, so the open
        // transaction is not rolled back and its journal stays on disk.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(file.string() + "-journal")); // the crash left a hot journal

    // SQLite rolls the half-written pages back from the journal when the file is next read, so the
    // old values return.
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_EQ(s.getString("k0"), std::string(200, 'o'));
    EXPECT_EQ(s.getString("k299"), std::string(200, 'o'));
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeOpenedKeepsValuesInMemoryAndReportsEverySave) {
    fs::create_directories(file); // a directory where the file should be: nothing to move aside
    SettingsStore s(file);
    EXPECT_FALSE(s.movedAside());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(logMentions(file.string(), "cannot be opened"));
    s.setInt("Gems", 5);
    EXPECT_EQ(s.getInt("Gems"), 5);
    // Drops the lines logged on opening, so the line found below must come from the failed save.
    Log::clearRecent();
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(logMentions(file.string()));
}

TEST_F(SettingsStoreTest, TheProcessWideStoreIsInMemoryUntilOpened) {
    SettingsStore& store = SettingsStore::instance();
    EXPECT_TRUE(store.file().empty());
    store.setInt("Language", 14);
    // A store in memory has no file to write, and its save still counts as done.
    EXPECT_TRUE(store.save());
    EXPECT_EQ(filesInDir(), 0u);

    SettingsStore::open(file);
    EXPECT_EQ(&SettingsStore::instance(), &store); // references taken before open stay good
    EXPECT_EQ(store.file(), file);
    // Opening replaces the values held in memory: the 14 set before is not taken into the file.
    EXPECT_FALSE(store.has("Language"));
    store.setInt("Language", 22);
    ASSERT_TRUE(store.save());

    SettingsStore::useMemory();
    EXPECT_FALSE(store.has("Language"));
    SettingsStore::open(file);
    EXPECT_EQ(store.getInt("Language"), 22);
}

// A run whose saves failed must still end cleanly: the store's last words at exit once went to a
// log that static destruction had already taken apart ("double free or corruption").
TEST_F(SettingsStoreTest, AProcessExitsCleanlyAfterAFailedSave) {
    // The two ways out: through Services::shutdown, or by returning from main and leaving the rest
    // to static destruction.
    for (const char* how : {"shutdown", "plain-exit"}) {
        SCOPED_TRACE(how);
        // The probe plants a trigger in the file that refuses inserts, so the second run needs a
        // new file.
        fs::remove(file);
        std::string cmd = std::string("'") + QUILLORY_STORE_EXIT_PROBE + "' '" + file.string() + "' " + how +
                          " 2>" + (dir / "stderr.txt").string();
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << readBytes(dir / "stderr.txt");
        // The probe returns 64, 65 or 66 when its own preparation goes wrong, so 0 means the save
        // failed as planned and the process still ended well.
        EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(dir / "stderr.txt");
        std::string err = readBytes(dir / "stderr.txt");
        EXPECT_NE(err.find("cannot save"), std::string::npos) << err;
        // The last message about the unsaved change is required of the orderly shutdown; a plain
        // exit need not log it.
        if (std::string_view(how) == "shutdown") {
            EXPECT_NE(err.find("could not be saved"), std::string::npos) << err;
        }
    }
}

TEST(SettingsProfileDir, FollowsXdgDataHome) {
    test::ScopedEnv env;
    struct Case {
        const char* xdg;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/data/xdg/quillory"},
        {nullptr, "/home/player/.local/share/quillory"},
        {"", "/home/player/.local/share/quillory"},
        {"relative/dir", "/home/player/.local/share/quillory"}, // not absolute: ignored
    };
    // Set before the loop, because three of the four cases fall back to a path under HOME.
    env.set("HOME", "/home/player");
    for (const auto& c : cases) {
        env.set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(defaultProfileDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

} // namespace
