// Every window's texts fit their boxes, with every glyph drawn, in every language.
#include <functional>

#include "engine/text/layout.h"
#include "tests/rewards/windows_fixture.h"

namespace {

using namespace test;
using progress::MenuStar;

// Walks the label tree of the balance display and of six windows in 61 languages, and checks that
// the laid-out text fits its box and misses no glyph. One scene serves all languages: the test
// changes languageIndex, then opens, measures and closes each window in turn. Some views appear
// only after an action, so the test triggers these actions before it measures. A running count
// proves at the end that labels were really visited.
class WindowTexts : public WindowsFixture {
  protected:
    int checked_ = 0;
    // Every shown label under the object.
    void checkTexts(engine::GameObject* root, const std::string& where) {
        std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* o) {
            // Hidden branches are skipped whole, so a text is checked only if the test has brought
            // its view up first.
            if (!o->activeInHierarchy()) return;
            if (auto* t = o->getComponent<engine::ui::Text>(); t && !t->text().empty()) {
                const engine::text::TextMesh& m = t->mesh();
                ++checked_;
                EXPECT_TRUE(m.fits) << where << ": " << o->path() << " \"" << t->text() << "\"";
                EXPECT_EQ(m.missingGlyphs, 0) << where << ": " << o->path() << " \"" << t->text() << "\"";
            }
            for (engine::GameObject* c : o->transform().children()) walk(c);
        };
        walk(root);
    }
};

TEST_F(WindowTexts, FitTheirBoxesInEveryLanguage) {
    MenuStar::shouMoney = true;
    store().setInt("maxLevel", 299);
    playSmall();
    // Marks the level as newly won, so that the money window takes the path that shows its amount
    // and detail line.
    play::GamePlay::isNewGuanka = true;
    std::vector<int> languages;
    for (int l = 1; l <= 60; ++l) languages.push_back(l);
    languages.push_back(115);
    for (int l : languages) {
        MenuStar::languageIndex = l;
        MenuStar::Instance->allMoney = 987654.32f; // the longest balance a list reaches
        step();
        std::string where = "language " + std::to_string(l);
        checkTexts(scene().find("MenuPhysicalMoney"), where);
        for (std::string_view name :
             {rewards::kGoldWindow, rewards::kMoneyWindow, rewards::kOutOfMovesWindow,
              rewards::kGoldShopWindow, std::string_view("walletMoney"), std::string_view("DoubleReward")}) {
            engine::GameObject* w = windowObject(name);
            w->setActive(true);
            steps(2);
            if (auto* e = w->getComponent<rewards::NewGameEnd>()) e->gameEndAction();
            if (auto* m = w->getComponent<rewards::NewGameMoney>()) m->gameEndAction();
            // Asking to withdraw swaps the rule line for the notice, so the notice is what gets
            // measured here.
            if (auto* m = w->getComponent<rewards::walletMoney>()) m->walletButAction();
            step();
            checkTexts(w, where + " " + std::string(name));
            if (auto* d = w->getComponent<rewards::DoubleReward>()) {
                // The confirmation view is hidden until a card is chosen, so its texts need this
                // second pass.
                d->chooseButAction("A");
                step();
                checkTexts(w, where + " " + std::string(name) + " confirmed");
            }
            w->setActive(false);
            step();
        }
    }
    // 61 languages times 30 labels is 1830. A lost window or a walk that stops early would
    // otherwise pass unnoticed, since no label means no failed check.
    EXPECT_GT(checked_, 61 * 30); // the labels were there to be looked at
}

} // namespace
