#pragma once
// Frames compared for their ink: a frame read from the renderer (box-filtered down when it was
// drawn larger), and per box the ink of a reference frame that another frame lacks or adds.
// White text on black is what is measured: the brightest channel is the ink. InkFrames is a
// fixture that draws such frames off-screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "tests/engine/ui/ui_fixture.h"

namespace test {

// Ink of an output frame, 0 to 1.
struct Ink {
    int w = 0, h = 0;
    std::vector<float> v;
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        return v[static_cast<std::size_t>(y * w + x)];
    }
};

// The renderer's frame of w × h pixels, each factor × factor square of it averaged into one.
inline Ink readFrame(int w, int h, int factor) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    Ink ink;
    if (!s) return ink;
    SDL_RenderReadPixels(engine::Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    ink.w = w / factor;
    ink.h = h / factor;
    ink.v.assign(static_cast<std::size_t>(ink.w * ink.h), 0.f);
    const float norm = 1.f / (255.f * static_cast<float>(factor * factor));
    for (int y = 0; y < ink.h * factor; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        float* out = &ink.v[static_cast<std::size_t>((y / factor) * ink.w)];
        for (int x = 0; x < ink.w * factor; ++x)
            out[x / factor] +=
                static_cast<float>(std::max({row[x * 4], row[x * 4 + 1], row[x * 4 + 2]})) * norm;
    }
    SDL_FreeSurface(s);
    return ink;
}

struct Compare {
    float missingShare = 0; // of the reference's ink, the part the frame lacks
    int largestBlob = 0;    // pixels of the largest patch of missing ink
    float extraShare = 0;   // ink the frame has where the reference has none
};

// The most ink around a pixel of a frame, within a pixel either way.
inline float inkNear(const Ink& ink, int x, int y) {
    float most = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) most = std::max(most, ink.at(x + dx, y + dy));
    return most;
}

// Over one box, the frame moved by (sx, sy) whole pixels. Both frames put their baselines on
// whole pixels of their own size, and the hinting puts stems and heights on whole pixels of
// each size, so a pixel may stand a pixel off its place in the reference: the frame's ink is
// taken as the most around it (inkNear).
inline Compare compareShifted(const Ink& small, const Ink& ref, SDL_Rect box, int sx, int sy) {
    Compare c;
    const int w = box.w, h = box.h;
    std::vector<float> miss(static_cast<std::size_t>(w * h), 0.f);
    float refInk = 0, missing = 0, extra = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int X = box.x + x, Y = box.y + y;
            const float near = inkNear(small, X + sx, Y + sy), nearRef = inkNear(ref, X, Y);
            float r = ref.at(X, Y);
            refInk += r;
            float m = std::max(0.f, r - near);
            missing += m;
            miss[static_cast<std::size_t>(y * w + x)] = m;
            extra += std::max(0.f, small.at(X + sx, Y + sy) - nearRef);
        }
    if (refInk <= 0) return c;
    c.missingShare = missing / refInk;
    c.extraShare = extra / refInk;
    // Patches of clearly missing ink, eight-connected.
    std::vector<int> stack;
    for (int i = 0; i < w * h; ++i) {
        if (miss[static_cast<std::size_t>(i)] < 0.3f) continue;
        int size = 0;
        stack.push_back(i);
        miss[static_cast<std::size_t>(i)] = 0;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            ++size;
            int px = p % w, py = p / w;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int qx = px + dx, qy = py + dy;
                    if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
                    int q = qy * w + qx;
                    if (miss[static_cast<std::size_t>(q)] >= 0.3f) {
                        miss[static_cast<std::size_t>(q)] = 0;
                        stack.push_back(q);
                    }
                }
        }
        c.largestBlob = std::max(c.largestBlob, size);
    }
    return c;
}

// Over one box: the frame moved by the whole pixel (at most one either way) that matches the
// reference best, as a line's baseline may round either way at each size.
inline Compare compare(const Ink& small, const Ink& ref, SDL_Rect box) {
    Compare best;
    bool first = true;
    for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx) {
            Compare c = compareShifted(small, ref, box, sx, sy);
            if (first || c.missingShare + c.extraShare < best.missingShare + best.extraShare) best = c;
            first = false;
        }
    return best;
}

// The box of both frames, one above the other, as a PNG for a person to look at.
inline void saveInk(const Ink& a, const Ink& b, SDL_Rect box, const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h * 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    for (int y = 0; y < box.h * 2; ++y)
        for (int x = 0; x < box.w; ++x) {
            const Ink& src = y < box.h ? a : b;
            auto v = static_cast<Uint8>(std::clamp(src.at(box.x + x, box.y + y % box.h), 0.f, 1.f) * 255.f);
            auto* q = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            q[0] = q[1] = q[2] = v;
            q[3] = 255;
        }
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
}

class InkFrames : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        ASSERT_TRUE(engine::Platform::init(true));
        std::filesystem::create_directories(QUILLORY_FRAMES_DIR);
    }
    void TearDown() override {
        UiFixture::TearDown();
        engine::Renderer::close();
    }
    // A black page over the whole canvas for white texts.
    engine::GameObject* page() {
        engine::GameObject* p = engine::ui::createUiObject(scene(), "Page", canvasObj, {}, {720, 1280});
        p->addComponent<engine::ui::Image>("", engine::Color::rgba8(0, 0, 0));
        return p;
    }
    // The scene drawn into an output of w × h pixels times factor, read back at w × h.
    Ink frame(int w, int h, int factor) {
        EXPECT_TRUE(engine::Renderer::openOffscreen(w * factor, h * factor));
        step();
        engine::Renderer::drawFrame();
        return readFrame(w * factor, h * factor, factor);
    }
};

} // namespace test
