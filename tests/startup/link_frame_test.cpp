#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "startup/textlink.h"
#include "startup/underline_text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

class LinkFrame : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(Platform::init(true));
        ASSERT_TRUE(Renderer::openOffscreen());
        std::filesystem::create_directories(QUILLORY_FRAMES_DIR);
    }
    void TearDown() override {
        UiFixture::TearDown();
        Renderer::close();
    }
};

// The underline shows in its colour under each link and nowhere under the plain words; the
// frame is kept in the build tree for a person to look at.
TEST_F(LinkFrame, UnderlinesAreDrawnUnderTheLinksOnly) {
    GameObject* page = panel("Page", nullptr, {}, {720, 1280}, Color::rgba8(250, 246, 236));
    page->getComponent<ui::Image>()->raycastTarget = false;
    GameObject* o = ui::createUiObject(scene(), "Agreement", page, {0, 100}, {680, 60});
    auto* t = o->addComponent<startup::Textlink>(
        "Agree the <a href=https://q.example/privacy.html><color=#098881>Privacy Policy</color></a> & "
        "<a href=https://q.example/terms.html><color=#098881>Terms of Use</color></a>",
        26.f);
    t->_showTestBound = false;
    t->color = Color::rgba8(90, 90, 90);
    t->setAlignment(text::HAlign::Center, text::VAlign::Middle);
    GameObject* no = ui::createUiObject(scene(), "No", page, {0, -100}, {200, 60});
    auto* noText = no->addComponent<ui::Text>("No", 34.f);
    noText->color = Color::rgba8(90, 90, 90);
    noText->setAlignment(text::HAlign::Center, text::VAlign::Middle);
    no->addComponent<startup::UnderLineText>(startup::UnderLineType::Bottom, noText)->showUnderLine();
    step();
    Renderer::drawFrame();
    EXPECT_TRUE(Renderer::savePng(std::string(QUILLORY_FRAMES_DIR) + "/hyperlink_text.png"));

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    auto teal = [&](Vec2 p) {
        auto* q =
            static_cast<Uint8*>(s->pixels) + static_cast<int>(p.y) * s->pitch + static_cast<int>(p.x) * 4;
        return q[1] > q[0] + 60 && q[2] > q[0] + 60; // green and blue well above red
    };
    const auto links = t->currentHyperlinks();
    // Through the middle of the underline's height, which hangs under the line's letters.
    const text::TextMesh& m = t->mesh();
    ASSERT_GT(m.quadCount(), static_cast<std::size_t>(m.characterQuads));
    const float middle = m.vertices[static_cast<std::size_t>(m.characterQuads) * 4].position.y -
                         startup::Textlink::kUnderlineDrop / 2;
    for (const auto& link : links) {
        const Rect b = link.BoxList.at(0);
        int under = 0;
        for (float x = b.x + 4; x < b.x + b.w - 4; x += 4)
            under += teal(t->rectTransform().localToScreen({x, middle}));
        EXPECT_GT(under, static_cast<int>(b.w / 4) - 4) << link.Name;
    }
    // Under "Agree" nothing is drawn.
    const Rect first = links[0].BoxList[0];
    int plain = 0;
    for (float x = first.x - 80; x < first.x - 10; x += 4)
        plain += teal(t->rectTransform().localToScreen({x, middle}));
    EXPECT_EQ(plain, 0);
    SDL_FreeSurface(s);
}

// The loading screen's and start page's background ends in a bank of clouds: soft bumps at
// the foot of the screen, no band of white drawn straight across it.
TEST_F(LinkFrame, TheMenuBackgroundEndsInCloudsWithoutAStraightBand) {
    GameObject* page = panel("Page", nullptr, {}, {720, 1280});
    page->getComponent<ui::Image>()->setSprite("bg_menu");
    step();
    Renderer::drawFrame();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    auto light = [&](int x, int y) {
        auto* q = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return q[0] + q[1] + q[2];
    };
    // A straight edge is a row on which the picture brightens (or darkens) from the row above
    // across much of the width; the round puffs' edges spread over many rows.
    int clouded = 0;
    for (int y = 1100; y < 1280; ++y) {
        int steps = 0;
        for (int x = 0; x < 720; ++x) {
            steps += std::abs(light(x, y) - light(x, y - 1)) > 6;
            clouded += y == 1279 && light(x, y) > 3 * 225;
        }
        EXPECT_LT(steps, 240) << "a straight edge on row " << y;
    }
    EXPECT_GT(clouded, 400); // the clouds reach the foot of the screen
    SDL_FreeSurface(s);
}

} // namespace
