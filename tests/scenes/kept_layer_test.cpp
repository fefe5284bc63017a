// The kept layer against frames drawn afresh: the background and the resting field copied from
// the layer, only the rest drawn over them, must give the very pixels of every command drawn
// anew, frame after frame, while the player aims, shoots, pops a group and drops the balls
// that hung from it. A layer left stale by any of those shows here as the frame it went wrong.
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/render/render.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;

struct Output {
    const char* name;
    int w, h;
    bool keepsPixels; // only the changed areas drawn over the frame before
    friend void PrintTo(const Output& o, std::ostream* os) { *os << o.name; }
};

class KeptLayerFrames : public GameFixture, public ::testing::WithParamInterface<Output> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        width = GetParam().w;
        height = GetParam().h;
        ASSERT_TRUE(engine::Renderer::openOffscreen(width, height));
        engine::Renderer::offscreenKeepsPixels = GetParam().keepsPixels;
        engine::Renderer::drawOffscreenEveryFrame = true;
        engine::Renderer::setKeptLayer(true);
        madeAtStart = engine::Renderer::keptLayer().made;
        partialAtStart = engine::Renderer::stats().partial;
    }
    void TearDown() override {
        engine::Renderer::drawOffscreenEveryFrame = false;
        engine::Renderer::offscreenKeepsPixels = false;
        engine::Renderer::close();
        GameFixture::TearDown();
    }

    std::vector<Uint8> pixels() {
        std::vector<Uint8> out(static_cast<std::size_t>(width) * height * 4);
        SDL_RenderReadPixels(engine::Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4);
        return out;
    }

    // One frame of the game as the render stage draws it, then the same list drawn afresh over
    // the whole target; the frames they give must be the same.
    void compareFrame(const std::string& what) {
        step();
        ++frames;
        const std::vector<Uint8> drawn = pixels();
        if (engine::Renderer::keptLayer().commands > 0) ++framesWithLayer;
        engine::Renderer::drawLastFrameInFull();
        const std::vector<Uint8> fresh = pixels();
        if (drawn != fresh && firstBad.empty()) {
            std::size_t i = 0;
            while (drawn[i] == fresh[i]) ++i;
            firstBad = what + ", frame " + std::to_string(frames) + ": first differing pixel at (" +
                       std::to_string(i / 4 % width) + ", " + std::to_string(i / 4 / width) + ")";
        }
    }
    void compareFor(const std::string& what, double seconds) {
        double end = engine::Time::time + seconds;
        while (engine::Time::time < end) compareFrame(what);
    }

    // A field whose bottom row is red, with two balls hanging from it alone: a red shot pops
    // the row and the two fall; the rows above stay and the field scrolls down after the shot.
    void playThrough() {
        play(level({"1 2 1 2 1 2 1 2 1 2 1", "2 1 2 1 2 1 2 1 2 1", "1 2 1 2 1 2 1 2 1 2 1",
                    "3 3 3 3 3 3 3 3 3 3", "0 0 1 0 0 0 0 2"}));
        compareFor("at rest", 0.5);
        const std::size_t ballsBefore = fieldBalls().size();
        // The aim line follows the finger across the field.
        engine::Vec2 at = screenOf({-2.5f, 1});
        engine::Input::push({engine::PointerEvent::Kind::Down, at});
        for (int i = 0; i < 30; ++i) {
            at.x += 8;
            engine::Input::push({engine::PointerEvent::Kind::Move, at});
            compareFrame("aiming");
        }
        engine::Input::push({engine::PointerEvent::Kind::Up, at});
        compareFor("the shot, the pops, the fall and the scroll", 4);
        ballsAfter = fieldBalls().size();
        EXPECT_LT(ballsAfter, ballsBefore) << "the shot popped nothing: the scene does not test a burst";
        // A second shot straight up, and what follows it.
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3));
        shootAt({0.4f, 2});
        compareFor("the second shot", 4);
    }

    int width = 0, height = 0;
    int frames = 0, framesWithLayer = 0;
    uint64_t madeAtStart = 0, partialAtStart = 0;
    std::size_t ballsAfter = 0;
    std::string firstBad;
};

// Every frame drawn in full (a renderer that does not keep its pixels, the GPU's way), or only
// its changed areas over the frame before (a software window's way): either way the areas the
// layer holds come from it, and what moves over them is drawn on top.
TEST_P(KeptLayerFrames, FramesDrawnThroughTheLayerAreTheFramesDrawnAfresh) {
    playThrough();
    EXPECT_EQ(firstBad, "");
    EXPECT_GT(framesWithLayer, frames / 2) << "the layer was hardly used";
    EXPECT_GE(engine::Renderer::keptLayer().made - madeAtStart, 2u) << "the shots never made the layer again";
    if (GetParam().keepsPixels) {
        EXPECT_GT(engine::Renderer::stats().partial - partialAtStart, 0u) << "no frame was drawn in parts";
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, KeptLayerFrames,
                         ::testing::Values(Output{"WholeFrames", 450, 800, false},
                                           Output{"ChangedAreas", 450, 800, true},
                                           Output{"ChangedAreasAtCanvasSize", 720, 1280, true},
                                           Output{"ChangedAreasLetterboxed", 500, 800, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
