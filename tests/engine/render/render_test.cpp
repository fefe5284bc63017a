/*
 * Draws frames into an offscreen renderer and reads the pixels back to check camera mapping,
 * sorting order, missing art and the redrawing of sprites at rest. The fixture brings up the
 * platform and the renderer and leaves a camera whose scale turns world positions into known
 * pixels of a 720 by 1280 picture. The tests built on it change scene objects, call
 * Renderer::drawFrame and then read pixels, because a change shows nowhere until a frame is drawn.
 * The last two tests stand outside the fixture: one opens a real window and closes it itself, the
 * other sorts renderer names.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class RenderTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A failed assertion here makes the test framework skip the test body, so no test runs
        // with a null camera.
        ASSERT_TRUE(Platform::init(true));
        ASSERT_TRUE(Renderer::openOffscreen());
        GameObject* cam = scene().create("Main Camera");
        camera = cam->addComponent<Camera>();
        // The size is half the view's height: 1280 / (2 * 10) = 64.
        camera->orthographicSize = 10; // 64 pixels a unit
        camera->background = Color::black();
    }
    void TearDown() override {
        // The reverse of SetUp: the base fixture comes down while the renderer is still open.
        EngineFixture::TearDown();
        Renderer::close();
    }
    SDL_Color pixel(int x, int y) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
        // Rows lie pitch bytes apart, which need not be 720 * 4. RGBA32 fixes the order of the
        // bytes in memory, so p[0] is red on any machine.
        auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
        SDL_Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(s);
        return c;
    }
    Camera* camera = nullptr;
};

TEST_F(RenderTest, CameraMapsTheScreenToWorldAndBack) {
    camera->transform().setPosition({1, 2, -10});
    Vec2 w = camera->screenToWorld({360, 640});
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    Vec2 top = camera->screenToWorld({360, 0});
    EXPECT_NEAR(top.y, 12, 1e-4); // y grows upwards in the world
    // One unit right of the camera at x = 1, so 64 pixels right of the middle.
    Vec2 s = camera->worldToScreen({2, 2});
    EXPECT_NEAR(s.x, 360 + 64, 1e-3);
}

TEST_F(RenderTest, ShapesDrawWhereTheyAreInSortingOrder) {
    GameObject* red = scene().create("red");
    auto* r = red->addComponent<ShapeRenderer>();
    r->kind = ShapeRenderer::Kind::Rect;
    r->color = Color::rgba8(255, 0, 0);
    r->sortingLayer = "Front";
    GameObject* blue = scene().create("blue");
    auto* b = blue->addComponent<ShapeRenderer>();
    b->kind = ShapeRenderer::Kind::Rect;
    b->size = {2, 2};
    b->color = Color::rgba8(0, 0, 255);
    SortingLayers::set({"Default", "Front"});
    // Blue now spans x from -0.5 to 1.5, pixels 328 to 456, and red spans 328 to 392. The middle
    // lies in both, pixel 444 in blue alone.
    blue->transform().setPosition({0.5f, 0, 0});
    Renderer::drawFrame();
    // The red unit square is on the front layer, drawn over the larger blue one.
    SDL_Color centre = pixel(360, 640);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.b, 0);
    SDL_Color right = pixel(360 + 64 + 20, 640); // inside blue only
    EXPECT_EQ(right.b, 255);
    SDL_Color outside = pixel(100, 100);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
    red->setActive(false);
    Renderer::drawFrame();
    EXPECT_EQ(pixel(360, 640).b, 255);
    // The layer list is shared by the whole process, so it is put back for the tests that follow.
    SortingLayers::set({"Default"});
}

TEST_F(RenderTest, MissingArtIsReportedOnceAndDrawsNothing) {
    GameObject* o = scene().create("ghost");
    o->addComponent<SpriteRenderer>("no_such_picture", Vec2{1, 1});
    Renderer::drawFrame();
    // The second frame would log the missing picture again if the first miss were not remembered.
    Renderer::drawFrame();
    int lines = 0;
    for (auto& l : Log::recent()) lines += l.find("no_such_picture") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(pixel(360, 640).r, 0);
}

// A sprite at rest keeps the command it was drawn with; any change of its own, of a parent's
// pose or of the camera draws it anew, the frame after.
TEST_F(RenderTest, ARestingSpriteIsDrawnAnewWhenAnythingOfItsOwnChanges) {
    struct Case {
        const char* name;
        // A std::function, because the camera case captures this, which a plain function pointer
        // cannot hold.
        std::function<void(GameObject& parent, SpriteRenderer& s)> change;
    };
    const Case cases[] = {
        {"its parent moved",
         [](GameObject& p, SpriteRenderer&) {
             p.transform().setPosition({1.5f, 0, 0});
         }},
        {"its parent grown",
         [](GameObject& p, SpriteRenderer&) {
             p.transform().setLocalScale({2, 2});
         }},
        {"its parent turned", [](GameObject& p, SpriteRenderer&) { p.transform().setLocalRotation(45); }},
        {"moved itself",
         [](GameObject&, SpriteRenderer& s) {
             s.transform().setLocalPosition({0, -1, 0});
         }},
        {"another art", [](GameObject&, SpriteRenderer& s) { s.setSprite("ball_blue"); }},
        {"tinted", [](GameObject&, SpriteRenderer& s) { s.color = Color::rgba8(40, 255, 40); }},
        {"smaller",
         [](GameObject&, SpriteRenderer& s) {
             s.size = {1, 1};
         }},
        {"flipped", [](GameObject&, SpriteRenderer& s) { s.flipX = true; }},
        {"the camera moved",
         [this](GameObject&, SpriteRenderer&) {
             camera->transform().setPosition({0.5f, 0, -10});
         }},
    };
    auto frame = [&] {
        Renderer::drawFrame();
        std::vector<Uint8> px(720 * 1280 * 4);
        SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 720 * 4);
        return px;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case moves the camera, so every case puts it back before drawing.
        camera->transform().setPosition({0, 0, -10});
        GameObject* parent = scene().create("field");
        GameObject* ball = scene().create("ball", parent);
        ball->transform().setLocalPosition({0.3f, 0, 0});
        auto* sprite = ball->addComponent<SpriteRenderer>("ball_red", Vec2{3, 3});
        // The first frame gives the sprite a command to keep; its picture is thrown away.
        frame();
        const std::vector<Uint8> before = frame(); // drawn from the kept command
        // Two equal frames at rest show that a difference after the change comes from the change.
        EXPECT_EQ(frame(), before);
        c.change(*parent, *sprite);
        EXPECT_NE(frame(), before);
        // Clears the scene, or this ball would show in the next case's frames.
        destroy(parent);
        step();
    }
}

} // namespace

namespace {

// F11 fills the display by really resizing the window, and a second F11 gives the window its
// size back; the frame follows (checked by hand on bare X, which has no full-screen-aware
// window manager: xvfb-run with xdotool key F11).
TEST(FullScreen, FillsTheDisplayAndComesBack) {
    ASSERT_TRUE(Platform::init(true));
    ASSERT_TRUE(Renderer::openWindow(450, 800, "full screen"));
    SDL_Window* w = SDL_RenderGetWindow(Renderer::sdl());
    ASSERT_NE(w, nullptr);
    SDL_Rect display{};
    // Asks for the display the window is on, which need not be the first one.
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &display), 0);
    auto size = [&] {
        int x = 0, y = 0;
        SDL_GetWindowSize(w, &x, &y);
        return std::pair{x, y};
    };
    Renderer::toggleFullscreen();
    EXPECT_EQ(size(), (std::pair{display.w, display.h}));
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(Renderer::sdl(), &ow, &oh);
    EXPECT_EQ(std::pair(ow, oh), (std::pair{display.w, display.h})) << "the frame follows the window";
    Renderer::toggleFullscreen();
    EXPECT_EQ(size(), (std::pair{450, 800}));
    Renderer::close();
    Platform::shutdown();
}

} // namespace

namespace {
TEST(RendererChoice, OpenGLThatRasterisesOnTheCpuIsToldApart) {
    for (const char* cpu : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                            "Software Rasterizer", "Google SwiftShader"})
        EXPECT_TRUE(isSoftwareRasteriser(cpu)) << cpu;
    // One of these hardware names contains "LLVM", as the first software name does, so that word
    // alone cannot decide.
    for (const char* gpu : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce RTX 3060/PCIe/SSE2",
                            "AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", ""})
        EXPECT_FALSE(isSoftwareRasteriser(gpu)) << gpu;
}
} // namespace
