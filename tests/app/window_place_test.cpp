// The window's place kept between runs: the file's reading, and real windows under Xvfb that
// open where the last one was left, in full screen when it was, and at the default size when
// the file is damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "app/window_place.h"
#include "tests/app/program.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowPlace, ReadsWhatItWritesAndRefusesDamagedFiles) {
    app::WindowPlace p;
    p.width = 500;
    p.height = 700;
    p.x = -20;
    p.y = 60;
    p.fullscreen = true;
    auto back = app::parseWindowPlace(app::writeWindowPlace(p));
    ASSERT_TRUE(std::holds_alternative<app::WindowPlace>(back)) << std::get<std::string>(back);
    const auto& q = std::get<app::WindowPlace>(back);
    EXPECT_EQ(q.width, 500);
    EXPECT_EQ(q.height, 700);
    EXPECT_EQ(q.x, -20);
    EXPECT_EQ(q.y, 60);
    EXPECT_TRUE(q.fullscreen);
    auto noPosition = app::parseWindowPlace("width=450\r\nheight=800\r\nlater=3\n");
    ASSERT_TRUE(std::holds_alternative<app::WindowPlace>(noPosition));
    EXPECT_FALSE(std::get<app::WindowPlace>(noPosition).x);

    const std::pair<const char*, const char*> damaged[] = {
        {"", "no width and height"},
        {"width=450\n", "no width and height"},
        {"width=450\nheight=800\nx=3\n", "both x and y"},
        {"width=45\nheight=800\n", "line 1: width is out of 90 to 16384"},
        {"width=450\nheight=800\nfullscreen=2\n", "line 3: fullscreen is 0 or 1"},
        {"width=450\nheight=8e2\n", "line 2: height is not a whole number: 8e2"},
        {"width=450\nheight\n", "line 2: not KEY=VALUE"},
        {"width=\x1b[2J\n", "\\x1B[2J"},
    };
    for (auto [text, says] : damaged) {
        auto r = app::parseWindowPlace(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << text;
        EXPECT_NE(std::get<std::string>(r).find(says), std::string::npos) << std::get<std::string>(r);
    }
}

TEST(WindowPlace, LivesInTheConfigurationFolderOrTheNamedProfile) {
    test::ScopedEnv env;
    env.set("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(app::windowPlaceFile(std::nullopt), fs::path("/somewhere/config/quillory/window.ini"));
    env.set("XDG_CONFIG_HOME", "relative");
    env.set("HOME", "/home/player");
    EXPECT_EQ(app::windowPlaceFile(std::nullopt), fs::path("/home/player/.config/quillory/window.ini"));
    EXPECT_EQ(app::windowPlaceFile(std::string("/p")), fs::path("/p/window.ini"));
}

class WindowPlaceProgramTest : public test::ProgramTest {
  protected:
    // One window run under Xvfb (an 800 × 900 screen): the window's geometry once it is up,
    // after an optional move, as xdotool reports it; the game is then ended by SIGTERM, as a
    // desktop's log-out does, and saves on its way out.
    std::string runWindow(const std::string& options, bool move = false) {
        fs::path script = dir / "run.sh", out = dir / "geometry.txt";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "\"$1\" --profile \"$2\" " +
                                     options +
                                     " 2>>\"$2/err.txt\" &\n"
                                     "game=$!\n"
                                     "for i in $(seq 100); do\n"
                                     "  w=$(xdotool search --name 'Quillory 2021' 2>/dev/null | head -n 1)\n"
                                     "  [ -n \"$w\" ] && break; sleep 0.1\n"
                                     "done\n"
                                     "sleep 1\n"
                                     "xdotool getwindowgeometry $w\n" +
                                     (move ? "xdotool windowmove $w 120 60; sleep 0.5\n" : "") +
                                     "kill -TERM $game; wait $game; [ $? -eq 143 ]\n"; // ended by the signal

        std::string cmd = test::underXvfb("sh " + script.string() + " " + QUILLORY_BINARY + " " +
                                          (dir / "profile").string()) +
                          " >" + out.string();
        EXPECT_EQ(std::system(cmd.c_str()), 0) << test::readText(dir / "profile" / "err.txt");
        return test::readText(out);
    }
    std::string place() { return test::readText(dir / "profile" / "window.ini"); }
};

TEST_F(WindowPlaceProgramTest, TheWindowOpensWhereItWasLeft) {
    if (!test::installed("xvfb-run") || !test::installed("xdotool"))
        GTEST_SKIP() << "needs xvfb-run and xdotool";
    fs::create_directories(dir / "profile");
    EXPECT_NE(runWindow("--window 500x700", true).find("Geometry: 500x700"), std::string::npos);
    EXPECT_NE(place().find("width=500\nheight=700\nx=120\ny=60\nfullscreen=0\n"), std::string::npos)
        << place();

    std::string again = runWindow("");
    EXPECT_NE(again.find("Position: 120,60"), std::string::npos) << again;
    EXPECT_NE(again.find("Geometry: 500x700"), std::string::npos) << again;

    // Full screen comes back as full screen, and the windowed size is kept for leaving it.
    std::ofstream(dir / "profile" / "window.ini") << "width=500\nheight=700\nfullscreen=1\n";
    EXPECT_NE(runWindow("").find("Geometry: 800x900"), std::string::npos);
    EXPECT_NE(place().find("width=500\nheight=700\nfullscreen=1\n"), std::string::npos) << place();

    // A damaged file: one line, the default size, and a whole file written again.
    std::ofstream(dir / "profile" / "window.ini") << "width=zz\n";
    EXPECT_NE(runWindow("").find("Geometry: 450x800"), std::string::npos);
    EXPECT_NE(
        test::readText(dir / "profile" / "err.txt").find("is damaged (line 1: width is not a whole number"),
        std::string::npos);
    EXPECT_NE(place().find("width=450\nheight=800\n"), std::string::npos) << place();
}

} // namespace
