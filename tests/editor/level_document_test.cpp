/*
 * Checks the editor's level model directly on strings, without a window or the editor program.
 * Text goes in through fromText, is changed by editing steps and comes out through text(), so most
 * expectations compare whole files byte for byte. That covers the central rule: lines that no step
 * touched keep their exact bytes, and a changed map row is written out in full. Undo, redo and the
 * dirty flag are judged against the same texts, and problems() against fields the game would
 * refuse.
 */
#include "editor/level_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using editor::CellPos;
using editor::CellRect;
using editor::LevelDocument;
using field::ModeGame;

namespace {

// Binary mode keeps carriage returns, which the byte comparison needs. An empty or unreadable file
// gives an empty string.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Row 0 is full and row 1 empty, so a test has both colour groups and a free region to work on.
const char* kSmall = "MODE 0\nSIZE 11/70\nLIMIT 0/20\nCOLOR LIMIT 3\nSTARS 100/200/300\n"
                     "1 1 2 2 3 3 1 1 2 2 3\n"
                     "0 0 0 0 0 0 0 0 0 0 0\n";

TEST(LevelDocument, EveryShippedLevelIsWrittenBackByteForByte) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QUILLORY_DATA_DIR) + "/Levels")) {
        std::string text = readAll(entry.path());
        LevelDocument d = LevelDocument::fromText(text);
        EXPECT_EQ(d.text(), text) << entry.path();
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(d.problems().empty()) << entry.path() << ": " << d.problems().front().message;
        EXPECT_FALSE(d.dirty());
        ++count;
    }
    // An empty directory would otherwise pass with nothing compared.
    EXPECT_GT(count, 0);
}

TEST(LevelDocument, OddFilesKeepTheirBytesAndChangedLinesTheirLineEnds) {
    // The first text has CRLF ends, a blank line, a double space, a key after the map and no final
    // line end; the second starts with a UTF-8 byte order mark.
    for (std::string text : {std::string("MODE 0\r\nSIZE 11/70\r\n\r\n1  12 3\r\nLIMIT 0/5"),
                             std::string("\xEF\xBB\xBFMODE 1\nSIZE 11/70\n0 7 1\n")}) {
        LevelDocument d = LevelDocument::fromText(text);
        EXPECT_EQ(d.text(), text);
    }
    LevelDocument d = LevelDocument::fromText("MODE 0\r\nSIZE 11/70\r\nLIMIT 0/5\r\n1 2\r\n");
    EXPECT_EQ(d.code(0, 1), 2);
    d.setMoves(7);
    // Column 3 lies beyond the two codes of this row. The row is filled with zeros to eleven codes
    // and keeps its CRLF.
    d.paint({0, 3}, 4);
    EXPECT_EQ(d.text(), "MODE 0\r\nSIZE 11/70\r\nLIMIT 0/7\r\n1 2 0 4 0 0 0 0 0 0 0\r\n");
}

TEST(LevelDocument, StepsChangeOnlyTheirLines) {
    LevelDocument d = LevelDocument::fromText(kSmall);
    d.paint({1, 10}, 5);
    d.setMode(ModeGame::Rounded);
    // Stars count from 0, so index 2 is the third figure: 300 becomes 350.
    d.setStar(2, 350);
    EXPECT_TRUE(d.dirty());
    EXPECT_EQ(d.text(), "MODE 1\nSIZE 11/70\nLIMIT 0/20\nCOLOR LIMIT 3\nSTARS 100/200/350\n"
                        "1 1 2 2 3 3 1 1 2 2 3\n"
                        "0 0 0 0 0 0 0 0 0 0 5\n");
    // A key line the file lacks is added before the map.
    LevelDocument bare = LevelDocument::fromText("SIZE 11/70\n1 1\n");
    bare.setColorLimit(5);
    EXPECT_EQ(bare.text(), "SIZE 11/70\nCOLOR LIMIT 5\n1 1\n");
}

TEST(LevelDocument, FillCopyPasteMirrorAndRows) {
    LevelDocument d = LevelDocument::fromText(kSmall);
    // The empty row is one region: all eleven cells.
    EXPECT_EQ(d.floodFill({1, 4}, 4), 11);
    EXPECT_EQ(d.rowText(1), "4 4 4 4 4 4 4 4 4 4 4");
    // Joined across rows on the staggered grid: the odd row stands half a cell to the right,
    // so (1, 0) touches (0, 0) and (0, 1); (0, 6), also a 1, is not joined.
    d.paint({1, 0}, 1);
    // The three cells are (0, 0), (0, 1) and (1, 0).
    EXPECT_EQ(d.floodFill({0, 0}, 5), 3);
    EXPECT_EQ(d.rowText(0), "5 5 2 2 3 3 1 1 2 2 3");

    d.copy(CellRect{0, 0, 1, 2});
    ASSERT_TRUE(d.addRowBottom());
    // Row 0 starts 5 5 2. Pasted from column 9, the two fives land in columns 9 and 10, and the 2
    // would need column 11, which does not exist.
    ASSERT_TRUE(d.paste({2, 9})); // clipped at the right edge
    EXPECT_EQ(d.rowText(2), "0 0 0 0 0 0 0 0 0 5 5");

    d.mirror();
    // In these even rows column c moves to 10 - c.
    EXPECT_EQ(d.rowText(0), "3 2 2 1 1 3 3 2 2 5 5");
    EXPECT_EQ(d.rowText(2), "5 5 0 0 0 0 0 0 0 0 0");

    ASSERT_TRUE(d.addRowTop());
    EXPECT_EQ(d.rows(), 4);
    EXPECT_EQ(d.rowText(0), "0 0 0 0 0 0 0 0 0 0 0");
    ASSERT_TRUE(d.removeRowTop());
    ASSERT_TRUE(d.removeRowBottom());
    EXPECT_EQ(d.rows(), 2);
}

TEST(LevelDocument, UndoAndRedoRoundTripEveryStep) {
    LevelDocument d = LevelDocument::fromText(kSmall);
    std::vector<std::string> texts{d.text()};
    // texts[0] is the loaded text and texts[i] the text after step i, so each record must follow
    // exactly one undoable step.
    auto record = [&] { texts.push_back(d.text()); };
    d.paint({0, 0}, 6), record();
    d.floodFill({1, 0}, 2), record();
    // Copying changes no text and is no step of its own; only the paste is recorded.
    d.copy({0, 0, 0, 3}), d.paste({1, 5}), record();
    d.mirror(), record();
    d.addRowTop(), record();
    d.removeRowBottom(), record();
    d.setMode(ModeGame::Rounded), record();
    d.setMoves(44), record();
    d.setColorLimit(5), record();
    d.setStar(0, 10), record();
    // A stroke (a drag over several cells) is one step.
    d.beginStroke();
    for (int c = 0; c < 5; ++c) d.paint({0, c}, 3);
    d.endStroke();
    record();
    // Eleven steps give twelve texts, so undo succeeds eleven times and is refused after that.
    for (std::size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(d.undo());
        EXPECT_EQ(d.text(), texts[i - 1]) << "undo to step " << i - 1;
    }
    EXPECT_FALSE(d.undo());
    EXPECT_FALSE(d.dirty()); // back where the file was
    for (std::size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(d.redo());
        EXPECT_EQ(d.text(), texts[i]);
    }
    EXPECT_FALSE(d.redo());
    // Leaves one step to redo. Without it canRedo() would be false anyway and the paint would
    // prove nothing.
    d.undo();
    d.paint({1, 1}, 1); // a new step drops what could be redone
    EXPECT_FALSE(d.canRedo());
}

TEST(LevelDocument, RefusedFieldsNameTheirCells) {
    struct Case {
        std::string text;
        std::string words;          // part of the first problem's message
        std::vector<CellPos> cells; // its cells
    };
    const std::string head = "MODE 0\nSIZE 11/70\nLIMIT 0/20\n";
    // In the first case the row holds twelve codes. The problem points at column 10, the last cell
    // there is, since the twelfth code has none.
    const Case cases[] = {
        {head + "1 1 1\n1 1 1 1 1 1 1 1 1 1 1 2\n", "at most 11", {{1, 10}}},
        {"MODE 1\nSIZE 11/70\nLIMIT 0/20\n1 2 3\n", "centre ball", {}},
        {head + "0 0 0\n", "no balls", {}},
        {"MODE 0\nSIZE 11/70\nLIMIT 0/10000\n1 2\n", "at most 9999 moves", {}},
        {head + "1 x 2\n", "not a map code", {{0, 1}}},
        {"MODE 0\nLIMIT 0/5\n1 2\n", "SIZE", {}},
    };
    for (const Case& c : cases) {
        LevelDocument d = LevelDocument::fromText(c.text);
        // A refused file still loads and keeps its text, so it can be mended in the editor.
        EXPECT_EQ(d.text(), c.text);
        auto problems = d.problems();
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_NE(problems.front().message.find(c.words), std::string::npos) << problems.front().message;
        EXPECT_EQ(problems.front().cells, c.cells) << c.text;
        EXPECT_FALSE(d.readerVerdict().empty());
    }
    // Mending the field clears the problem.
    LevelDocument d = LevelDocument::fromText("MODE 1\nSIZE 11/70\nLIMIT 0/20\n1 2 3\n");
    // Column 5 is the middle of eleven, and code 7 there is the centre ball that mode 1 asks for.
    d.paint({0, 5}, 7);
    EXPECT_TRUE(d.problems().empty());
}

} // namespace
