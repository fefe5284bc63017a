// The language chooser in the game scene: opening, choosing, closing, what is translated when.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/input.h"
#include "engine/core/report.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "i18n/language_runtime.h"
#include "play/new_game_language.h"
#include "tests/scenes/game_fixture.h"

namespace {

using play::NewGameLanguage;

// Fixture for the chooser, which starts closed over a running level. The tests open it by
// activating its root object and then use pointer events, so the buttons are reached through the
// same input path as a finger.
class Chooser : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        play(test::level({"3 3 3 3", "1 1 1"}));
    }
    // Reached through Instance, because scene().find() gives null for a hidden object and the
    // chooser starts hidden.
    engine::GameObject* root() { return &NewGameLanguage::Instance->gameObject(); }
    NewGameLanguage& chooser() { return *NewGameLanguage::Instance; }
    void open() {
        root()->setActive(true);
        step();
    }
    // A press and release on a UI object by name, as a script's "tap" does.
    void tap(const std::string& name) {
        // The position is looked up on each tap. A failed ASSERT_TRUE leaves only this helper, so
        // the test itself goes on after the failure is recorded.
        auto at = engine::Input::locateByName(name);
        ASSERT_TRUE(at) << name;
        engine::Input::push({engine::PointerEvent::Kind::Down, *at});
        // Press and release get a frame each, so the button sees them as two separate events.
        step();
        engine::Input::push({engine::PointerEvent::Kind::Up, *at});
        step();
    }
    std::vector<int> marksShown() {
        std::vector<int> shown;
        // marks is indexed from 0 but rows and languages count from 1, so the result can be
        // compared directly with languageIndex.
        for (int k = 1; k <= play::kChooserRows; ++k)
            if (chooser().marks[k - 1]->activeSelf()) shown.push_back(k);
        return shown;
    }
    std::string title() { return chooser().titleText->text(); }
};

TEST_F(Chooser, IsBuiltHiddenInTheCanvasWithItsRowsAndMarks) {
    ASSERT_TRUE(NewGameLanguage::Instance);
    EXPECT_FALSE(root()->activeSelf());
    EXPECT_EQ(root()->transform().parent()->gameObject().name(), "Canvas");
    EXPECT_FALSE(ms().hasMask);
    // The rows can be found by path only while the window is active. The mark on the last row
    // stays hidden even then, which is why looking it up gives null.
    root()->setActive(true);
    for (const char* row :
         {"JepenessN", "KoreaN", "EnglishN", "RussiaN", "Brazil", "Indonesia", "Philippines", "Thailand",
          "Mexico", "Vietnam", "France", "Germany", "Turkey", "Egypt", "India", "Pakistan", "Bengal"})
        EXPECT_TRUE(scene().find(std::string("Canvas/NewGameLanguage/languagePanel/") + row)) << row;
    EXPECT_TRUE(scene().find("Canvas/NewGameLanguage/languagePanel/Bengal/languageBengal") ==
                nullptr); // hidden mark
    EXPECT_EQ(chooser().marks[0]->name(), "languageJepanese");
    EXPECT_EQ(chooser().marks[16]->name(), "languageBengal");
}

TEST_F(Chooser, OpeningAtItalianShowsNoMarkAndKeepsTheLanguage) {
    // 28 is beyond the chooser's 17 rows, so no row can carry the mark. Opening must not replace
    // such a language with one from the list.
    progress::MenuStar::saveLanguage(28);
    // Cleared first, so that the single click counted below belongs to the opening.
    engine::Audio::resetCounts();
    open();
    EXPECT_TRUE(ms().hasMask);
    EXPECT_EQ(engine::Audio::playCount("click"), 1);
    EXPECT_TRUE(marksShown().empty());
    EXPECT_EQ(progress::MenuStar::languageIndex, 28);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("Language", 0), 28);
    EXPECT_EQ(title(), "Scegli la lingua");
    EXPECT_EQ(chooser().tapText->text(), "Tocca per continuare");
}

TEST_F(Chooser, ChoosingKoreanMovesTheMarkAtOnceAndTheTitleFollowsAtTheNextShow) {
    open();
    // Without a stored choice the language is 3, the English row.
    EXPECT_EQ(marksShown(), std::vector<int>{3});
    EXPECT_EQ(title(), "choose language");
    tap("KoreaN");
    EXPECT_EQ(progress::MenuStar::languageIndex, 2);
    EXPECT_EQ(engine::SettingsStore::instance().getInt("Language", 0), 2);
    EXPECT_EQ(marksShown(), std::vector<int>{2});
    EXPECT_EQ(title(), "choose language"); // an open window keeps its texts
    engine::Audio::resetCounts();
    tap("languageClose");
    EXPECT_FALSE(root()->activeSelf());
    EXPECT_FALSE(ms().hasMask);
    EXPECT_EQ(engine::Audio::playCount("click"), 1);
    // The texts are filled in when the window is shown, so the Korean title appears only after
    // closing and opening again.
    open();
    EXPECT_EQ(title(), "언어 선택");
    EXPECT_EQ(chooser().tapText->text(), "탭하여 계속");
    EXPECT_EQ(marksShown(), std::vector<int>{2});
}

TEST_F(Chooser, TheBackdropSwallowsTapsAndEveryRowChoosesItsNumber) {
    open();
    // Beside the window, on the backdrop only.
    engine::Input::push({engine::PointerEvent::Kind::Down, {6, 640}});
    step();
    engine::Input::push({engine::PointerEvent::Kind::Up, {6, 640}});
    step();
    EXPECT_TRUE(root()->activeSelf());
    EXPECT_EQ(progress::MenuStar::languageIndex, 3);
    // The order is the language number: KoreaN at index 1 must save 2, and Bengal at index 16 must
    // save 17.
    const char* rows[] = {"JepenessN",   "KoreaN",   "EnglishN", "RussiaN",  "Brazil", "Indonesia",
                          "Philippines", "Thailand", "Mexico",   "Vietnam",  "France", "Germany",
                          "Turkey",      "Egypt",    "India",    "Pakistan", "Bengal"};
    // The window is opened once for all the taps, since choosing a row does not close it.
    for (int k = 1; k <= play::kChooserRows; ++k) {
        tap(rows[k - 1]);
        EXPECT_EQ(progress::MenuStar::languageIndex, k) << rows[k - 1];
        EXPECT_EQ(marksShown(), std::vector<int>{k});
    }
}

TEST_F(Chooser, TheDumpReportsTheLanguageAndTheChooser) {
    // Registers the "language" section read below and hands it the chooser's own report function,
    // which supplies the open state and the mark.
    i18n::installLanguageRuntime(play::NewGameLanguage::report);
    progress::MenuStar::saveLanguage(60);
    std::string closed = engine::Report::sections().at("language")();
    EXPECT_NE(closed.find("\"languageIndex\": 60"), std::string::npos) << closed;
    EXPECT_NE(closed.find("\"member\": \"LanguageTaiwan\""), std::string::npos) << closed;
    EXPECT_NE(closed.find("\"open\": false"), std::string::npos) << closed;
    open();
    tap("Thailand");
    std::string shown = engine::Report::sections().at("language")();
    // Thailand is the eighth row, so the mark reads 8, and the report now sees the window open.
    EXPECT_NE(shown.find("\"open\": true, \"mark\": 8"), std::string::npos) << shown;
    // The fonts follow the language at the next frame (Han characters in traditional shapes).
    progress::MenuStar::saveLanguage(60);
    step();
    EXPECT_EQ(engine::text::Fonts::defaultLanguage(), "zh-Hant-TW");
}

} // namespace
