// The editor driven headless, as a designer's script would: draw, save, play, reopen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <cstdlib>

#include "../app/program.h"
#include "editor/level_check.h"
#include "tools/bot/bot.h"

namespace fs = std::filesystem;

namespace {

using test::readText;

// The editor with standard error after its output.
test::RunResult editor(const std::string& args) {
    // The editor runs as a process of its own, so the tests judge it only by its exit code, its
    // output and the files it leaves behind.
    return test::runProgram(args, true);
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the editor is started. Binary mode keeps the line ends as given, which the byte comparisons rely
// on; an existing file is replaced.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Each test gets an empty directory and loses it afterwards, so copies of levels never touch the
// data directory and files such as s.script can carry the same name in several tests.
class EditorProgram : public ::testing::Test {
  protected:
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("quillory-editor-test-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

// The screen point (720 × 1280, y down) of a cell in view from the top.
std::string cellPoint(int row, int col) {
    // Odd rows stand half a cell (23) to the right. Column 0 is at x = 38 in an even row and 61 in
    // an odd one; each further column adds 46.
    float x = 360 - 345 + 23 + (row % 2 ? 23 : 0) + 46.f * static_cast<float>(col);
    // Row 0 is at y = 640 - 517 = 123. Each row below adds 46 * 0.58 / 0.67, about 39.8, because
    // staggered rows sit closer together than a full cell.
    float y = 640 - (540 - 23 - 46 * 0.58f / 0.67f * static_cast<float>(row));
    return std::to_string(x) + " " + std::to_string(y);
}

// The drawing goes through real pointer events and named buttons, and the saved file is then
// played by the bot, so the test covers both what the editor writes and whether the game accepts
// it.
TEST_F(EditorProgram, ALevelDrawnAndSavedIsWonInTheGame) {
    fs::path level = dir / "drawn.txt";
    fs::path dump = dir / "dump.json";
    std::string script;
    double t = 0.1;
    // Appends one event and moves the clock on by 0.1 s, so events keep the order of the calls.
    // After the last call t lies past every event, which is why the run length below is taken from
    // it.
    auto at = [&](const std::string& what) {
        script += "at " + std::to_string(t) + " " + what + "\n";
        t += 0.1;
    };
    // Two rows of red dragged across, a row of blue tapped cell by cell.
    at("tap palette/3");
    for (int row = 0; row < 2; ++row) {
        // The press paints column 0, the ten moves paint columns 1 to 10, and the release on
        // column 10 ends the drag: eleven cells a row.
        at("down " + cellPoint(row, 0));
        for (int c = 1; c <= 10; ++c) at("move " + cellPoint(row, c));
        at("up " + cellPoint(row, 10));
    }
    at("tap palette/1");
    // These taps name their cells, so this row does not depend on the arithmetic of cellPoint.
    for (int c = 0; c < 11; ++c) at("tap cell/2/" + std::to_string(c));
    at("tap moves/plus");
    at("tap save");
    writeText(dir / "draw.script", script);
    // No file exists at this path yet, so the editor starts from a new field. The half second
    // added to t lets the save, the last event, finish before the editor ends and writes its dump.
    test::RunResult r = editor(level.string() + " --headless --seconds " + std::to_string(t + 0.5) +
                               " --script " + (dir / "draw.script").string() + " --dump " + dump.string());
    // A failed run stops the test here, since the dump and the level are read next.
    ASSERT_EQ(r.rc, 0) << r.out;
    std::string json = readText(dump);
    EXPECT_NE(json.find("\"dirty\": false"), std::string::npos) << json;
    // The limit of 31 already includes the one tap on plus. The three drawn rows are followed by
    // seven empty ones, so the whole new field of ten rows is written, not just the part in use.
    EXPECT_EQ(readText(level), "MODE 0\nSIZE 11/70\nLIMIT 0/31\nCOLOR LIMIT 4\nSTARS 1000/2000/3000\n"
                               "3 3 3 3 3 3 3 3 3 3 3\n3 3 3 3 3 3 3 3 3 3 3\n1 1 1 1 1 1 1 1 1 1 1\n"
                               "0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0\n"
                               "0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0 0 0\n"
                               "0 0 0 0 0 0 0 0 0 0 0\n");

    bot::setUpEngine(false);
    bot::GameSpec spec;
    spec.file = level;
    // A fixed seed asks for the same game on every run of the test.
    spec.seed = 3;
    bot::GameResult game = bot::playGame(spec);
    // The engine goes down before the result is judged; the result is held by value, and no failed
    // expectation can skip this call.
    bot::tearDownEngine();
    EXPECT_TRUE(game.error.empty()) << game.error;
    EXPECT_TRUE(game.win) << bot::toJson(game);
}

TEST_F(EditorProgram, AShippedLevelOpenedAndSavedIsUnchanged) {
    fs::path level = dir / "10.txt";
    fs::copy_file(fs::path(QUILLORY_DATA_DIR) / "Levels" / "10.txt", level);
    // An edit undone leaves the level as it was: Save writes it back byte for byte.
    writeText(dir / "s.script", "at 0.1 tap cell/3/3\nat 0.2 tap undo\nat 0.3 tap redo\nat 0.4 tap undo\n"
                                "at 0.5 tap save\n");
    // copy_file throws if its target exists, so the earlier copy has to go first.
    fs::remove(level);
    fs::copy_file(fs::path(QUILLORY_DATA_DIR) / "Levels" / "10.txt", level);
    test::RunResult r = editor(level.string() + " --headless --seconds 1 --script " +
                               (dir / "s.script").string() + " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    // Two undos and one redo must cancel out: edit, undo, redo, undo ends on the field as it was
    // loaded.
    EXPECT_EQ(readText(level), readText(fs::path(QUILLORY_DATA_DIR) / "Levels" / "10.txt"));
    EXPECT_NE(r.out.find("\"mode\": \"Rounded\""), std::string::npos);
    // The message proves that a save took place. Without it the comparison above would also hold
    // for an editor that wrote nothing.
    EXPECT_NE(r.out.find("\"message\": \"saved "), std::string::npos) << r.out;

    // Save As writes a copy beside the file under the next free name and goes on with it.
    writeText(dir / "as.script", "at 0.1 tap moves/minus\nat 0.2 tap saveAs\nat 0.3 tap moves/minus\n"
                                 "at 0.4 tap saveAs\n");
    r = editor(level.string() + " --headless --seconds 1 --script " + (dir / "as.script").string() +
               " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(readText(level), readText(fs::path(QUILLORY_DATA_DIR) / "Levels" / "10.txt"));
    // The first minus gives 25 moves, saved in 10-2.txt. The second works on that copy and gives
    // 24, saved under a name built from the copy's own: 10-2-2.txt, not 10-3.txt.
    EXPECT_NE(readText(dir / "10-2.txt").find("LIMIT 0/25\n"), std::string::npos);
    EXPECT_NE(readText(dir / "10-2-2.txt").find("LIMIT 0/24\n"), std::string::npos);
    EXPECT_NE(r.out.find("10-2-2.txt\", \"dirty\": false"), std::string::npos) << r.out;
}

TEST_F(EditorProgram, ARefusedFieldShowsItsProblemsAndIsNotSaved) {
    fs::path level = dir / "broken.txt";
    // Broken in two ways: the row has twelve codes where eleven fit, and a mode 1 field has no
    // centre ball. Only the second survives the edit below.
    const std::string text = "MODE 1\nSIZE 11/70\nLIMIT 0/20\n1 2 3 1 2 3 1 2 3 1 2 3\n";
    writeText(level, text);
    writeText(dir / "s.script", "at 0.1 tap palette/2\nat 0.2 tap cell/0/0\nat 0.3 tap save\n");
    test::RunResult r = editor(level.string() + " --headless --seconds 1 --script " +
                               (dir / "s.script").string() + " --dump -");
    // A refused save is reported in the dump and does not make the program fail.
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(readText(level), text); // nothing written
    EXPECT_NE(r.out.find("needs its centre ball"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"message\": \"cannot save: "), std::string::npos) << r.out;
    // The row of twelve was rewritten by the edit to eleven codes: that problem is gone.
    EXPECT_EQ(r.out.find("at most 11"), std::string::npos) << r.out;
    // The edit stays in the editor as unsaved work.
    EXPECT_NE(r.out.find("\"dirty\": true"), std::string::npos);
}

TEST_F(EditorProgram, PlayTriesTheFieldAsItIsAndEscapeComesBackToIt) {
    fs::path level = dir / "1.txt";
    fs::copy_file(fs::path(QUILLORY_DATA_DIR) / "Levels" / "1.txt", level);
    const std::string edit = "at 0.1 tap palette/0\nat 0.2 tap cell/3/5\nat 0.4 tap play\n";
    // The game plays the edited field, unsaved: level 1 has 44 balls, one was erased. The panel's
    // Play and the F5 key do the same.
    for (const char* play : {"at 0.4 tap play\n", "at 0.4 key f5\n"}) {
        // Code 0 erases, so the tap on cell 3/5 removes one ball: 44 - 1 = 43, the count expected
        // from the running game.
        writeText(dir / "play.script", std::string("at 0.1 tap palette/0\nat 0.2 tap cell/3/5\n") + play);
        test::RunResult r = editor(level.string() + " --headless --seconds 3 --script " +
                                   (dir / "play.script").string() + " --dump -");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("\"scene\": \"game\""), std::string::npos) << play << r.out;
        EXPECT_NE(r.out.find("\"balls\": 43"), std::string::npos) << play << r.out;
    }

    // Escape comes at 2.5 s, about two seconds after Play, so that the game is on screen when it
    // is pressed.
    writeText(dir / "back.script", edit + "at 2.5 key escape\n");
    test::RunResult r = editor(level.string() + " --headless --seconds 4 --script " +
                               (dir / "back.script").string() + " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\": \"editor\""), std::string::npos) << r.out;
    // The 0 at column 5 is the erased cell: coming back restores the edited field, not the one on
    // disk.
    EXPECT_NE(r.out.find("\"1 1 3 3 3 0 1 1 3 3 3\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"dirty\": true"), std::string::npos);
    EXPECT_EQ(readText(level), readText(fs::path(QUILLORY_DATA_DIR) / "Levels" / "1.txt")); // not saved

    // A field the game would refuse is not played.
    writeText(dir / "refused.script",
              "at 0.1 tap rows/removeBottom\nat 0.2 tap rows/removeBottom\n"
              "at 0.3 tap rows/removeBottom\nat 0.4 tap palette/0\nat 0.5 tap tool/fill\n"
              "at 0.6 tap cell/0/0\nat 0.7 tap cell/0/3\nat 0.8 tap cell/0/6\n"
              "at 0.9 tap cell/0/9\nat 1.0 tap play\n");
    // The script removes three rows and floods the rest with code 0. One fill clears one joined
    // region only, hence the taps at several columns.
    r = editor(level.string() + " --headless --seconds 2 --script " + (dir / "refused.script").string() +
               " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"scene\": \"editor\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot play: the level has no balls"), std::string::npos) << r.out;
}

// The figures of `quillory-levelreport check` run by hand on the same file and seeds.
editor::CheckFigures reportFigures(const fs::path& level, int seeds, int n) {
    // Only the last line of the output is kept for parsing. The pipeline ends in tail, so a
    // failing report shows up as a line that does not parse, not through the exit code.
    std::string cmd = std::string(QUILLORY_LEVELREPORT) + " check --level-file " + level.string() +
                      " --seeds " + std::to_string(seeds) + " --level " + std::to_string(n) +
                      " 2>/dev/null | tail -n 1";
    const std::string out = test::runCommand(cmd).out;
    auto f = editor::parseCheckFigures(out);
    EXPECT_TRUE(f) << out;
    // ASSERT cannot be used in a function that returns a value, so a failure yields empty figures
    // and the caller's own check on the stars stops the test.
    return f.value_or(editor::CheckFigures{});
}

TEST_F(EditorProgram, CheckShowsTheLevelReportsFiguresAndApplyIsOneStep) {
    // Level 7's file: the check aims at level 7's share of casual wins.
    fs::path level = dir / "7.txt";
    fs::copy_file(fs::path(QUILLORY_DATA_DIR) / "Levels" / "7.txt", level);
    // Taken from the untouched file with the same five seeds and level number the editor will use;
    // otherwise the figures could not be compared.
    editor::CheckFigures f = reportFigures(level, 5, 7);
    ASSERT_TRUE(f.stars);
    const std::string stars = "\"stars\": [" + std::to_string((*f.stars)[0]) + ", " +
                              std::to_string((*f.stars)[1]) + ", " + std::to_string((*f.stars)[2]) + "]";
    // Headless, the editor waits for the check frame by frame; Apply comes long after it ended.
    const std::string check = "at 0.1 tap seeds/minus\nat 0.2 tap check\nat 20 tap applyCheck\n";
    writeText(dir / "check.script", check);
    test::RunResult r = editor(level.string() + " --headless --seconds 20.5 --script " +
                               (dir / "check.script").string() + " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    // Five seeds make fifteen games, three for each seed, and all of them must have ended.
    EXPECT_NE(r.out.find("\"lastCheck\": {\"state\": \"done\", \"seeds\": 5, \"done\": 15, \"total\": 15"),
              std::string::npos)
        << r.out;
    // The key that follows is part of the search, so that a count of 1 is not found in 12. The
    // searches below end in a comma or the next key for the same reason.
    EXPECT_NE(r.out.find("\"casualWins\": " + std::to_string(f.casualWins) + ", \"casualShotsPerWin\": "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"perfectWins\": " + std::to_string(f.perfectWins) + ","), std::string::npos)
        << r.out;
    // The level takes the moves and stars the check found.
    EXPECT_NE(r.out.find("\"moves\": " + std::to_string(f.moves) + ", \"colors\""), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(stars + ", \"rows\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"dirty\": true"), std::string::npos);

    // One undo takes both back.
    writeText(dir / "undo.script", check + "at 20.1 tap undo\n");
    // The first run never saved, so this one starts from the same file and repeats the check
    // before undoing.
    r = editor(level.string() + " --headless --seconds 20.5 --script " + (dir / "undo.script").string() +
               " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"dirty\": false"), std::string::npos) << r.out;
    // 22 is the limit in the level's file, back after a single undo along with the stars.
    EXPECT_NE(r.out.find("\"moves\": 22, \"colors\""), std::string::npos) << r.out;
}

TEST_F(EditorProgram, ACheckThatCannotRunOrIsCancelledSaysSo) {
    fs::path level = dir / "1.txt";
    fs::copy_file(fs::path(QUILLORY_DATA_DIR) / "Levels" / "1.txt", level);
    writeText(dir / "garbage.sh", "#!/bin/sh\necho 'Segmentation fault'\n");
    writeText(dir / "silent.sh", "#!/bin/sh\nexit 3\n");
    // A newly written file is not executable, and without this the scripts would fail to start
    // instead of failing in the way each case needs.
    fs::permissions(dir / "garbage.sh", fs::perms::owner_all);
    fs::permissions(dir / "silent.sh", fs::perms::owner_all);
    writeText(dir / "check.script", "at 0.1 tap check\n");
    struct Case {
        std::string program, says;
    } cases[] = {
        {(dir / "missing").string(), "no check program at"},
        {(dir / "garbage.sh").string(), "said something the editor cannot read: Segmentation fault"},
        {(dir / "silent.sh").string(), "the check program failed (exit 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // The child process inherits this variable, which makes the editor run the given program
        // as its check.
        setenv("QUILLORY_LEVELREPORT", c.program.c_str(), 1);
        test::RunResult r = editor(level.string() + " --headless --seconds 2 --script " +
                                   (dir / "check.script").string() + " --dump -");
        // Cleared before the assertion, which may leave the test, so that later runs use the real
        // check program again.
        unsetenv("QUILLORY_LEVELREPORT");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_NE(r.out.find("\"lastCheck\": {\"state\": \"failed\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }

    // A second tap on Check (now Cancel) stops a long check; the editor keeps no file of it.
    std::string script;
    // The last of these taps falls at 0.1 + 0.02 * 37 = 0.84 s, before the check starts at 1 s. 38
    // taps reach the 200 seeds expected below, which fits a start of 10 and steps of 5.
    for (int i = 0; i < 38; ++i) script += "at " + std::to_string(0.1 + 0.02 * i) + " tap seeds/plus\n";
    writeText(dir / "cancel.script", script + "at 1 tap check\nat 1.3 tap check\n");
    test::RunResult r = editor(level.string() + " --headless --seconds 2 --script " +
                               (dir / "cancel.script").string() + " --dump -");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("\"lastCheck\": {\"state\": \"cancelled\", \"seeds\": 200"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"message\": \"check cancelled\""), std::string::npos) << r.out;
}

TEST_F(EditorProgram, BadCommandLinesAreRefused) {
    // Exit code 2 marks a command line that was refused, as opposed to a run that failed. The last
    // case leaves --script without its value.
    for (const char* args : {"a.txt b.txt --headless", "--level 3 --headless", "--script"}) {
        test::RunResult r = editor(args);
        EXPECT_EQ(r.rc, 2) << args << ": " << r.out;
        EXPECT_NE(r.out.find("quillory-editor: "), std::string::npos) << r.out;
    }
    test::RunResult help = editor("--help");
    EXPECT_EQ(help.rc, 0);
    EXPECT_NE(help.out.find("Usage: quillory-editor"), std::string::npos);
}

} // namespace
