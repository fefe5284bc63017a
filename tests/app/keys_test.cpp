// The game without a pointer: a script's keys move the focus through the start page, the map
// and the level's info window into a level, as a player on the keyboard or a gamepad would.
#include <gtest/gtest.h>

#include <regex>

#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "tests/app/program.h"

namespace {

namespace fs = std::filesystem;
using test::runProgram;

class KeysTest : public test::ProgramTest {
  protected:
    fs::path profile, script;
    void SetUp() override {
        ProgramTest::SetUp();
        // A player who has won levels 1 to 3: the start page's Play opens the map.
        profile = dir / "profile";
        fs::create_directories(profile);
        engine::SettingsStore::open(profile / "settings.db");
        auto& store = engine::SettingsStore::instance();
        store.setInt(progress::keys::Lauched, 1);
        store.setInt(progress::keys::guideShowL1, 1);
        store.setInt(progress::keys::maxLevel, 3);
        store.setInt(progress::keys::Lifes, 20);
        for (int level = 1; level <= 3; ++level) store.setInt(progress::keys::starsCount(level), 2);
        ASSERT_TRUE(store.save());
        engine::SettingsStore::close();
        fs::copy(profile, dir / "start", fs::copy_options::recursive);
        script = dir / "keys.txt";
    }
    // The scene, the object in focus and whether its ring shows, the map's page and window, at
    // a moment of the script (each run starts from the same profile).
    std::string at(double seconds, const std::string& more = "") {
        fs::remove_all(profile);
        fs::copy(dir / "start", profile, fs::copy_options::recursive);
        auto r = runProgram("--headless --profile " + profile.string() + " --script " + script.string() +
                            " --seconds " + std::to_string(seconds) + more + " --dump -");
        EXPECT_EQ(r.rc, 0);
        std::smatch scene, focus, map;
        std::regex_search(r.out, scene, std::regex("^\\{\\s*\"scene\": \"([^\"]+)\""));
        std::string said = scene.str(1);
        if (std::regex_search(r.out, focus,
                              std::regex("\"focus\": \\{\"name\": \"([^\"]+)\", \"path\": \"[^\"]*\", "
                                         "\"shown\": (true|false)\\}")))
            said += " " + focus.str(1) + (focus.str(2) == "true" ? " shown" : "");
        if (std::regex_search(r.out, map,
                              std::regex("\"map\": \\{\"page\": ([0-9]+), [^}]*\"window\": ([^,]+),")))
            said += " page " + map.str(1) + (map.str(2) == "null" ? "" : " " + map.str(2));
        return said;
    }
};

TEST_F(KeysTest, TheStartPageTheMapAndTheInfoWindowPlayByKeys) {
    // The loading screen leaves at about 17 s.
    std::ofstream(script) << "at 18.5 key right\n"    // shows the ring, on Play
                             "at 19 key enter\n"      // Play: the map
                             "at 19.5 key pagedown\n" // page 2, its levels locked
                             "at 20.5 key pageup\n"   // back on page 1
                             "at 21.5 key down\n"     // from level 4 down to level 3
                             "at 22 key enter\n"      // its info window
                             "at 22.5 key escape\n"   // closed again
                             "at 23 key space\n"      // and open
                             "at 23.5 key tab\n"      // Tab goes on to "Tap to continue"
                             "at 23.7 key tab\n"      // and round to the close button
                             "at 24 keydown shift\n"  // Shift+Tab goes back
                             "at 24.1 key tab\n"
                             "at 24.2 keyup shift\n"
                             "at 24.4 key up\n"     // up to Play
                             "at 24.6 key enter\n"; // level 3
    struct Step {
        double seconds;
        std::string says;
    } steps[] = {
        {18.3, "menu pagePlay"},                                  // Play has the focus, no ring before keys
        {18.7, "menu pagePlay shown"},                            // the first key shows it without moving
        {19.4, "newMap node4 shown page 1"},                      // the next level's node
        {20.3, "newMap mapBack shown page 2"},                    // locked levels are out of reach
        {21.3, "newMap node4 shown page 1"},                      // back where it was
        {21.8, "newMap node3 shown page 1"},                      //
        {22.3, "newMap readyGoBut shown page 1 \"readyToPlay\""}, // the window opens on Play
        {22.8, "newMap node3 shown page 1"},                      // and gives the focus back as it closes
        {23.6, "newMap tapText shown page 1 \"readyToPlay\""},
        {23.9, "newMap readyClose shown page 1 \"readyToPlay\""},
        {24.3, "newMap tapText shown page 1 \"readyToPlay\""},
        {24.5, "newMap readyGoBut shown page 1 \"readyToPlay\""},
        {25.5, "game"}, // nothing in reach while the level plays: the keys aim
    };
    for (const Step& s : steps) EXPECT_EQ(at(s.seconds), s.says) << "at " << s.seconds << " s";
}

// In a level the arrows aim; Up reaches the head-up display, whose settings window plays by keys
// too, and back gives the keys to the aim again without leaving the level.
TEST_F(KeysTest, InALevelUpReachesTheHeadUpDisplay) {
    std::ofstream(script) << "at 3 key up\n"      // the settings button
                             "at 3.3 key left\n"  // the gold
                             "at 3.6 key right\n" // the settings button again
                             "at 3.8 key enter\n" // the settings window, on "return"
                             "at 4.1 key down\n"  // "retry"
                             "at 4.3 key up\n"
                             "at 4.5 key space\n" // "return": the window closes
                             "at 4.8 key up\n"
                             "at 5 key escape\n"; // back to aiming, still in the level
    struct Step {
        double seconds;
        std::string says;
    } steps[] = {
        {2.9, "game"},
        {3.2, "game setBut shown"},
        {3.5, "game Gold shown"},
        {3.7, "game setBut shown"},
        {4.0, "game returnBut shown"},
        {4.2, "game retryBut shown"},
        {4.7, "game"},
        {4.9, "game setBut shown"},
        {5.2, "game"},
    };
    for (const Step& s : steps) EXPECT_EQ(at(s.seconds, " --level 3"), s.says) << "at " << s.seconds << " s";
}

// The loading screen's agreement line: Tab reaches both of its links, and Enter opens the one in
// focus as a tap on it would.
TEST_F(KeysTest, TheAgreementsLinksOpenByKeys) {
    std::ofstream(dir / "host.txt") << "answer getAF wait\n"; // the loading screen stays up
    std::ofstream(script) << "at 1 key tab\n"                 // shows the ring, on the tick box
                             "at 1.2 key tab\n"
                             "at 1.4 key tab\n"
                             "at 1.6 key enter\n";
    std::string host = " --host " + (dir / "host.txt").string();
    EXPECT_EQ(at(1.1, host), "menu privatySelectBut shown");
    EXPECT_EQ(at(1.3, host), "menu link1 shown");
    EXPECT_EQ(at(1.5, host), "menu link2 shown");
    fs::remove_all(profile);
    fs::copy(dir / "start", profile, fs::copy_options::recursive);
    auto r = runProgram("--headless --profile " + profile.string() + " --script " + script.string() + host +
                        " --seconds 1.8 --dump -");
    EXPECT_NE(r.out.find("\"method\": \"webPageShow\", \"args\": [\"" + progress::MenuStar::teamStr),
              std::string::npos)
        << r.out.substr(r.out.find("\"host\""), 600);
}

// The language chooser opens with the keys on the language in use, also after a change.
TEST_F(KeysTest, TheLanguageChooserOpensOnTheLanguageInUse) {
    std::ofstream(script) << "at 3 tap setBut\n"
                             "at 3.5 tap languageBut\n"
                             "at 3.7 key down\n" // shows the ring
                             "at 3.8 tap Brazil\n"
                             "at 4 tap languageClose\n"
                             "at 4.2 tap setBut\n"
                             "at 4.5 tap languageBut\n"
                             "at 4.8 key down\n";
    EXPECT_EQ(at(3.75, " --level 3"), "game EnglishN shown");
    EXPECT_EQ(at(4.9, " --level 3"), "game Brazil shown");
}

} // namespace
