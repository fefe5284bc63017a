/*
 * Checks the list of recently opened files at two levels: the functions that keep it in a text
 * file, and the editor session that opens one of its entries. Each test works in a folder under
 * the temporary directory named with the process id, so runs side by side do not meet, and removes
 * it as its last step. The second test writes straight into the session returned by `get()` and
 * does not put its old document and list back.
 */
#include "editor/recent_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "editor/editor_session.h"

namespace fs = std::filesystem;

namespace {

TEST(RecentFiles, NewestFirstOnceEachAndAtMostSix) {
    fs::path dir = fs::temp_directory_path() / ("quillory-recent-" + std::to_string(getpid()));
    fs::path list = dir / "config" / "editor-recent.txt";
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(editor::rememberRecentFile(list, dir / (std::to_string(i) + ".txt")));
    // After the loop the list is 7 6 5 4 3 2. Adding 5 again by another spelling moves it to the
    // front, giving 5 7 6 4 3 2, so nothing drops off and 2 stays last.
    EXPECT_TRUE(editor::rememberRecentFile(list, dir / "sub" / ".." / "5.txt")); // the same file
    auto files = editor::readRecentFiles(list);
    ASSERT_EQ(files.size(), editor::kRecentFiles);
    EXPECT_EQ(files[0], dir / "5.txt");
    EXPECT_EQ(files[1], dir / "7.txt");
    EXPECT_EQ(files[2], dir / "6.txt");
    EXPECT_EQ(files[5], dir / "2.txt");
    // A damaged list: what is not an absolute path is skipped.
    std::ofstream(list, std::ios::binary) << "relative.txt\n\n/abs/a.txt\r\n/abs/a.txt\n";
    // One entry is left: the carriage return is stripped first, which makes the two absolute lines
    // equal.
    EXPECT_EQ(editor::readRecentFiles(list), std::vector<fs::path>{"/abs/a.txt"});
    EXPECT_TRUE(editor::readRecentFiles(dir / "missing").empty());
    fs::remove_all(dir);
}

TEST(RecentFiles, OpeningOverUnsavedWorkAsksTwice) {
    fs::path dir = fs::temp_directory_path() / ("quillory-recent-open-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "a.txt", std::ios::binary) << "MODE 0\nSIZE 11/70\nLIMIT 0/9\n1 1 1\n";
    editor::EditorSession& s = editor::EditorSession::get();
    s.document = editor::LevelDocument{}; // a new level: unsaved work
    s.recent = {dir / "a.txt"};
    EXPECT_FALSE(s.openRecent(0));
    EXPECT_NE(s.message.find("again"), std::string::npos);
    EXPECT_TRUE(s.openRecent(0));
    // The 9 comes from the second number of the LIMIT line, so it proves the file was loaded and
    // not just accepted.
    EXPECT_EQ(s.document.moves(), 9);
    EXPECT_FALSE(s.document.dirty());
    fs::remove_all(dir);
}

} // namespace
