#include <gtest/gtest.h>

#include <sqlite3.h>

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

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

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
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    fs::path dir;
    fs::path file;
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
        std::string tmpl = (fs::temp_directory_path() / "quillory-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / kSettingsFileName;
    }
    void TearDown() override {
        SettingsStore::useMemory();
        fs::remove_all(dir);
    }
    size_t filesInDir() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(SettingsStoreTest, ValuesOfEachTypeSurviveAReopen) {
    const std::string tricky = std::string("a'b\"c; DROP TABLE settings;--\0tail", 35);
    {
        SettingsStore s(file);
        EXPECT_FALSE(s.movedAside());
        s.setInt("Gems", 1250);
        s.setInt("min", std::numeric_limits<int32_t>::min());
        s.setInt("max", std::numeric_limits<int32_t>::max());
        s.setFloat("RestLifeTimer", 3599.5f);
        s.setFloat("tiny", 1e-38f);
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

TEST_F(SettingsStoreTest, ReadingAnotherTypeThanStoredGivesTheFallback) {
    SettingsStore s(file);
    s.setInt("Music", 1);
    s.setFloat("allMoney", 2.5f);
    s.setString("rewardStr", "3A");
    EXPECT_EQ(s.getFloat("Music", -1.f), -1.f);
    EXPECT_EQ(s.getString("Music", "none"), "none");
    EXPECT_EQ(s.getInt("allMoney", 7), 7);
    EXPECT_EQ(s.getInt("rewardStr", 7), 7);
    EXPECT_TRUE(s.has("Music"));
    // A write of another type replaces the stored type, also across a reopen.
    s.setString("Music", "on");
    ASSERT_TRUE(s.save());
    SettingsStore again(file);
    EXPECT_EQ(again.getInt("Music", 9), 9);
    EXPECT_EQ(again.getString("Music"), "on");
}

// Files that cannot serve as a store: each is moved aside byte for byte and a fresh store is used.
TEST_F(SettingsStoreTest, AnUnreadableFileIsMovedAsideAndAFreshStoreWorks) {
    // A real store big enough to span many pages, to cut short.
    fs::path big = dir / "big.db";
    {
        SettingsStore s(big);
        for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(120, 'a' + i % 26));
        ASSERT_TRUE(s.save());
    }
    std::string bigBytes = readBytes(big);
    fs::path other = dir / "other.db";
    rawSql(other, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('x', 1);");
    fs::path wrongColumns = dir / "columns.db";
    rawSql(wrongColumns, "CREATE TABLE settings (name TEXT, data BLOB); PRAGMA application_id = 1366641753;");

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage bytes",
         std::string("this is not a database at all \x01\x02\x03", 33) + std::string(5000, '\xAB')},
        {"truncated store", bigBytes.substr(0, bigBytes.size() * 2 / 5)},
        {"another program's database", readBytes(other)},
        {"settings table of another form", readBytes(wrongColumns)},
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
            ASSERT_TRUE(s.movedAside());
            EXPECT_EQ(readBytes(*s.movedAside()), c.bytes);
            EXPECT_EQ(s.movedAside()->parent_path(), f.parent_path());
            EXPECT_NE(s.movedAside()->filename().string().find("settings.db.broken-"), std::string::npos);
            EXPECT_TRUE(logMentions(f.string(), s.movedAside()->string()));
            EXPECT_FALSE(s.has("key1"));
            s.setInt("Lauched", 1);
            EXPECT_TRUE(s.save());
        }
        SettingsStore s(f);
        EXPECT_FALSE(s.movedAside());
        EXPECT_EQ(s.getInt("Lauched"), 1);
    }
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
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::exists(file.string() + "-journal")); // the crash left a hot journal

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
    Log::clearRecent();
    EXPECT_FALSE(s.save());
    EXPECT_TRUE(logMentions(file.string()));
}

TEST_F(SettingsStoreTest, TheProcessWideStoreIsInMemoryUntilOpened) {
    SettingsStore& store = SettingsStore::instance();
    EXPECT_TRUE(store.file().empty());
    store.setInt("Language", 14);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(filesInDir(), 0u);

    SettingsStore::open(file);
    EXPECT_EQ(&SettingsStore::instance(), &store); // references taken before open stay good
    EXPECT_EQ(store.file(), file);
    EXPECT_FALSE(store.has("Language"));
    store.setInt("Language", 22);
    ASSERT_TRUE(store.save());

    SettingsStore::useMemory();
    EXPECT_FALSE(store.has("Language"));
    SettingsStore::open(file);
    EXPECT_EQ(store.getInt("Language"), 22);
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
    env.set("HOME", "/home/player");
    for (const auto& c : cases) {
        env.set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(defaultProfileDir(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

} // namespace
