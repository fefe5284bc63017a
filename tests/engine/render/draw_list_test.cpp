/*
 * Records frames into DrawLists, plays them through SDL software renderers and compares the
 * resulting pixels byte by byte. Most tests follow one path: play an old list, ask the new one for
 * its damage since the old, replay the new list inside those areas, and compare with a full
 * replay. The old list has to be played first, because the patches cover only the changed areas
 * and rely on its pixels for the rest. The fixture holds one canvas-sized surface with its
 * renderer and texture; tests that need another output size make their own, since a texture works
 * only with the renderer that created it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <random>
#include <vector>

#include "engine/render/draw_list.h"

using namespace engine;

namespace {

// A software target of the canvas size, a picture to copy, and random frames drawn on it.
class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hint must come before the video subsystem starts, as the driver is chosen then. The
        // dummy driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the
        // byte-wise reads below depend on.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
        // The software renderer draws right into this surface, so results can be read from its
        // memory and the surface must outlive the renderer.
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < pic->h; ++y)
            for (int x = 0; x < pic->w; ++x) {
                // Rows are found by pitch, which may be larger than the width times four.
                auto* p = static_cast<Uint8*>(pic->pixels) + y * pic->pitch + x * 4;
                p[0] = static_cast<Uint8>(x * 7);
                p[1] = static_cast<Uint8>(y * 11);
                // Red and green stay within a byte (36 * 7 = 252, 22 * 11 = 242), but this product
                // can wrap: x 33 and y 22 give 55 * 5 = 275, stored as 19. Any fixed pattern will
                // do.
                p[2] = static_cast<Uint8>((x ^ y) * 5);
                // Alpha runs from 128 to 186 (x + y is at most 58), so the picture is translucent
                // throughout and drawing order shows in the result.
                p[3] = static_cast<Uint8>(128 + (x + y) % 128);
            }
        texture = SDL_CreateTextureFromSurface(renderer, pic);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(pic);
    }
    // Frees in reverse order of creation: destroying a renderer also frees its textures, so the
    // texture has to go first, and the surface goes after the renderer that draws into it.
    void TearDown() override {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One drawing step of a frame, replayed into a list.
    using Item = std::function<void(DrawList&)>;
    // Each item captures its rectangle and colour by value, so replaying it into another list
    // records the same command again. That lets two lists differ only where a test changes the
    // items.
    std::vector<Item> randomItems(std::mt19937& rng, int n) {
        std::uniform_real_distribution<float> pos(-100, 800), size(5, 300);
        std::uniform_int_distribution<int> kind(0, 4), byte(0, 255);
        std::vector<Item> out;
        for (int i = 0; i < n; ++i) {
            // Positions run from -100 to 800 across and -160 to 1280 down, so some items hang over
            // the canvas edge or miss it.
            SDL_FRect r{pos(rng), pos(rng) * 1.6f, size(rng), size(rng)};
            // The alpha lies between 100 and 255, so no item is invisible and many let what is
            // beneath show through.
            SDL_Color c{static_cast<Uint8>(byte(rng)), static_cast<Uint8>(byte(rng)),
                        static_cast<Uint8>(byte(rng)), static_cast<Uint8>(100 + byte(rng) % 156)};
            // A local copy of the pointer, because a lambda using the member would capture this
            // instead of the texture.
            SDL_Texture* tex = texture;
            switch (kind(rng)) {
            case 0:
                out.push_back([=](DrawList& l) { l.fillRect(r, c); });
                break;
            case 1:
                out.push_back([=](DrawList& l) { l.copy(tex, r, 0, SDL_FLIP_NONE, c); });
                break;
            case 2:
                out.push_back([=](DrawList& l) { l.copy(tex, r, 30, SDL_FLIP_HORIZONTAL, c); });
                break;
            case 3:
                // The vertex and index arrays live only until this lambda returns, while the list
                // is played later.
                out.push_back([=](DrawList& l) {
                    SDL_Vertex v[3] = {{{r.x, r.y}, c, {0, 0}},
                                       {{r.x + r.w, r.y + r.h / 3}, c, {1, 0}},
                                       {{r.x + r.w / 2, r.y + r.h}, c, {0.5f, 1}}};
                    int idx[3] = {0, 1, 2};
                    l.geometry(tex, v, 3, idx, 3);
                });
                break;
            default:
                // The fill starts 20 pixels above and left of the clip, so the clip cuts it. With
                // r.w at 10 it ends before the clip begins and draws nothing. The clip is lifted
                // afterwards so that it does not reach the items that follow.
                out.push_back([=](DrawList& l) {
                    SDL_Rect clip{static_cast<int>(r.x), static_cast<int>(r.y), 120, 90};
                    l.setClip(&clip);
                    l.fillRect({r.x - 20, r.y - 20, r.w, r.h}, c);
                    l.setClip(nullptr);
                });
                break;
            }
        }
        return out;
    }
    // Resets first so a list can be used again, then starts with an opaque clear, so a full play
    // does not depend on what the target held before.
    static void record(DrawList& l, const std::vector<Item>& items) {
        l.reset();
        l.clear({20, 30, 60, 255});
        for (const Item& it : items) it(l);
    }
    std::vector<Uint8> pixels() {
        auto* p = static_cast<Uint8*>(surface->pixels);
        // A copy, so the result stays as it is when the next play draws over the surface.
        return {p, p + surface->pitch * surface->h};
    }
    // Pixels that differ by more than `tolerance` in any channel.
    static int differing(const std::vector<Uint8>& a, const std::vector<Uint8>& b, int tolerance) {
        int n = 0;
        // Steps over four bytes per pixel and reads b at a's indices, so both must come from
        // surfaces of the same size.
        for (std::size_t i = 0; i < a.size(); i += 4)
            for (int k = 0; k < 4; ++k)
                if (std::abs(a[i + k] - b[i + k]) > tolerance) {
                    ++n;
                    // A pixel counts once, however many of its channels are off.
                    break;
                }
        return n;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

TEST_F(DrawListTest, ChangedAreasRedrawnOverTheLastFrameMatchTheWholeFrameDrawnAnew) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Item>&, std::vector<Item>&)> change;
    };
    // The changes also upset the order: erasing item 7 moves the 32 items after it down one place,
    // so the lists no longer match index by index, and swapping 2 and 20 keeps the same commands
    // but blends them differently where they overlap.
    const Case cases[] = {
        {"one moved", [](auto& items, auto& extra) { items[5] = extra[0]; }},
        {"one gone", [](auto& items, auto&) { items.erase(items.begin() + 7); }},
        {"one more", [](auto& items, auto& extra) { items.insert(items.begin() + 3, extra[1]); }},
        {"two swapped", [](auto& items, auto&) { std::swap(items[2], items[20]); }},
        {"several apart",
         [](auto& items, auto& extra) {
             items[1] = extra[2];
             items[15] = extra[3];
             items.back() = extra[4];
         }},
        {"nothing", [](auto&, auto&) {}},
    };
    // Shared by the cases, so each gets its own pictures, while the fixed seed brings the same
    // ones back on each run.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five extras, as the cases use extra[0] to extra[4].
        std::vector<Item> items = randomItems(rng, 40), extra = randomItems(rng, 5);
        DrawList before, after;
        record(before, items);
        // Leaves the old frame on the surface for the patches to go over.
        before.play(renderer, {});
        c.change(items, extra);
        record(after, items);
        auto damage = after.damageSince(before);
        EXPECT_LE(damage.size(), 6u);
        // Damage must be empty exactly when the lists are the same; the "nothing" case covers the
        // equal side.
        EXPECT_EQ(damage.empty(), after.sameAs(before));
        // Each pass replays the new list, limited to one changed area.
        for (const SDL_FRect& d : damage) after.play(renderer, {}, &d);
        std::vector<Uint8> patched = pixels();
        // Without an area the whole frame is drawn again, and its clear wipes out the patched one.
        after.play(renderer, {});
        std::vector<Uint8> fresh = pixels();
        // Scaled copies cut at a clip sample their texels from a rounded start: a texel's
        // step at most, along the edges of a changed area.
        EXPECT_LE(differing(patched, fresh, 0), 720 * 8) << "pixels off anywhere";
        // The two bounds work together: up to 5,760 of the 921,600 pixels may differ at all, but
        // none by more than 160 in a channel.
        EXPECT_EQ(differing(patched, fresh, 160), 0) << "pixels far off";
    }
}

// A window smaller than the canvas, letterboxed: the list is played at the output's size, and
// the changed areas patched over the last frame still give the frame drawn anew.
TEST_F(DrawListTest, ChangedAreasMatchTheWholeFrameAtAnOutputScale) {
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 470, 800, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(small);
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 23, 14, 32, SDL_PIXELFORMAT_RGBA32);
    // One flat colour, so it does not matter which texel a rotated or clipped copy samples, and
    // the comparison below can demand exact equality.
    SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 200, 90, 30, 180));
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(pic);
    // The 720 by 1280 canvas at 0.625 becomes 450 by 800, which leaves a bar of 10 pixels on
    // either side of the 470-wide output.
    const OutputMapping m{0.625f, 10, 0, 470, 800};
    auto frame = [&](DrawList& l, int shift) {
        l.reset();
        l.clear({20, 30, 60, 255});
        // Seeded anew on each call, so both frames get the same thirty items and differ only by
        // the shift.
        std::mt19937 same(3);
        std::uniform_real_distribution<float> p(-50, 760), sz(5, 200);
        for (int i = 0; i < 30; ++i) {
            SDL_FRect rc{p(same), p(same) * 1.6f, sz(same), sz(same)};
            // Item 12 is a fill, as 12 is divisible by 3. It is shifted after its random numbers
            // are drawn, so the later items stay put.
            if (i == 12) rc.x += static_cast<float>(shift);
            if (i % 3 == 0) l.fillRect(rc, {static_cast<Uint8>(i * 8), 100, 200, 160});
            // Copies at the size the texture lands at (36.8 × 22.4 canvas pixels: 23 × 14 output ones).
            else
                l.copy(tex, {rc.x, rc.y, 36.8f, 22.4f}, i % 3 == 2 ? 20 : 0, SDL_FLIP_NONE,
                       {255, 255, 255, 255});
        }
    };
    auto px = [&] {
        auto* p = static_cast<Uint8*>(small->pixels);
        return std::vector<Uint8>(p, p + small->pitch * small->h);
    };
    DrawList before, after;
    frame(before, 0);
    before.play(r, m);
    frame(after, 90);
    auto damage = after.damageSince(before);
    // With no damage the loop below would draw nothing and the patching would go untested.
    ASSERT_FALSE(damage.empty());
    for (const SDL_FRect& d : damage) after.play(r, m, &d);
    std::vector<Uint8> patched = px();
    after.play(r, m);
    EXPECT_EQ(differing(patched, px(), 0), 0);
    // The letterbox's bars take the clear colour; the canvas starts 10 output pixels in.
    auto at = [&](int x, int y) { return static_cast<Uint8*>(small->pixels) + y * small->pitch + x * 4; };
    // Column 3 lies in the left bar, and byte 2 is blue, 60 in the clear colour.
    EXPECT_EQ(at(3, 400)[2], 60);
    // An unrotated copy at the texture's size is its pixels, unscaled: 23 columns exactly.
    DrawList one;
    one.clear({0, 0, 0, 255});
    one.copy(tex, {100, 100, 36.8f, 22.4f}, 0, SDL_FLIP_NONE, {255, 255, 255, 255});
    one.play(r, m);
    int columns = 0;
    // Row 70 crosses the copy, which spans 100 * 0.625 = 62.5 to 76.5 downwards. Its red of 200 at
    // alpha 180 blends to about 141 over black, while the rest of the row has no red, so nonzero
    // bytes count its columns.
    for (int x = 0; x < 470; ++x) columns += at(x, 70)[0] != 0;
    EXPECT_EQ(columns, 23);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(small);
}

// A picture drawn as two triangles over its whole texture comes out as the copy of the texture
// at its own size: pixel for pixel, unscaled.
TEST_F(DrawListTest, AnUprightPictureQuadIsCopiedPixelForPixel) {
    const SDL_Color white{255, 255, 255, 255};
    // Runs from the bottom left corner round to the top left. Texture v is 1 at y 80 and 0 at y
    // 57, which is upright as y grows downwards, and the quad's 37 by 23 pixels are the texture's
    // own size.
    const SDL_Vertex v[4] = {{{50, 80}, white, {0, 1}},
                             {{87, 80}, white, {1, 1}},
                             {{87, 57}, white, {1, 0}},
                             {{50, 57}, white, {0, 0}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawList quad, copy;
    quad.clear({0, 0, 0, 255});
    quad.geometry(texture, v, 4, idx, 6);
    copy.clear({0, 0, 0, 255});
    copy.copy(texture, {50, 57, 37, 23}, 0, SDL_FLIP_NONE, white);
    copy.play(renderer, {});
    std::vector<Uint8> copied = pixels();
    // The quad list's clear removes the copy first, so equality cannot come from pixels left
    // behind.
    quad.play(renderer, {});
    EXPECT_EQ(differing(copied, pixels(), 0), 0);
    // And the copy is the texture's own pixels: its top-left texel, blended over black.
    auto* p = static_cast<Uint8*>(surface->pixels) + 57 * surface->pitch + 50 * 4;
    // Green is y * 11 in the picture, hence 0 in its top row.
    EXPECT_EQ(p[1], 0);
    EXPECT_GT(p[3], 0);
}

TEST_F(DrawListTest, TheSameFrameIsTheSameListAndAnyChangeShowsInItsOwnArea) {
    DrawList a, b;
    // Only the copy's x and alpha vary; the clear and the red square stay the same and must not
    // appear in the damage.
    auto frame = [&](DrawList& l, float x, Uint8 alpha) {
        l.reset();
        l.clear({0, 0, 0, 255});
        l.fillRect({10, 10, 50, 50}, {255, 0, 0, 255});
        l.copy(texture, {x, 300, 40, 40}, 0, SDL_FLIP_NONE, {255, 255, 255, alpha});
    };
    frame(a, 100, 255);
    frame(b, 100, 255);
    EXPECT_TRUE(a.sameAs(b));
    EXPECT_TRUE(b.damageSince(a).empty());
    // The copy is 40 wide, so it leaves 100 to 140 for 200 to 240, and the gap of 60 keeps the two
    // areas from being joined.
    frame(b, 200, 255);
    auto moved = b.damageSince(a);
    ASSERT_EQ(moved.size(), 2u); // where it was and where it is, apart
    // The copy covers 300 to 340 downwards, so an area may reach at most 5 pixels beyond it.
    for (const SDL_FRect& d : moved) {
        EXPECT_GE(d.y, 295);
        EXPECT_LE(d.y + d.h, 345);
    }
    frame(b, 100, 128); // fainter, in place
    auto faded = b.damageSince(a);
    ASSERT_EQ(faded.size(), 1u);
    // The area is the copy with a margin of 2 on each side: 100 - 2 = 98, and 40 + 4 = 44 wide.
    EXPECT_NEAR(faded[0].x, 98, 0.5);
    EXPECT_NEAR(faded[0].w, 44, 0.5);
}

// The first commands drawn once into a texture of the output's size stand for themselves: a
// frame copied from it and finished with the rest, whole or in changed areas, is the frame
// drawn command by command, letterbox bars included.
TEST_F(DrawListTest, AKeptLayerOfTheFirstCommandsGivesTheFrameDrawnCommandByCommand) {
    struct Case {
        const char* name;
        int w, h;
        OutputMapping m;
    };
    const Case cases[] = {
        {"canvas size", 720, 1280, {}},
        {"letterboxed", 470, 800, {0.625f, 10, 0, 470, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
        ASSERT_NE(r, nullptr);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        auto px = [&] {
            auto* p = static_cast<Uint8*>(out->pixels);
            return std::vector<Uint8>(p, p + out->pitch * out->h);
        };
        // Fills and a triangle (the fixture's texture belongs to another renderer); the last two
        // move between the frames.
        auto record = [&](DrawList& l, float shift) {
            l.reset();
            l.clear({20, 30, 60, 255});
            // The seed depends only on the case, so both recordings begin with the same forty
            // rectangles.
            std::mt19937 g(c.w);
            std::uniform_real_distribution<float> p(-50, 760), sz(5, 200);
            for (int i = 0; i < 40; ++i) {
                SDL_FRect rc{p(g), p(g) * 1.6f, sz(g), sz(g)};
                l.fillRect(rc, {static_cast<Uint8>(i * 6), 90, 200, static_cast<Uint8>(120 + i)});
            }
            SDL_Vertex v[3] = {{{100 + shift, 900}, {250, 200, 10, 200}, {0, 0}},
                               {{300 + shift, 950}, {250, 200, 10, 200}, {0, 0}},
                               {{180 + shift, 1100}, {10, 200, 250, 150}, {0, 0}}};
            int idx[3] = {0, 1, 2};
            l.geometry(nullptr, v, 3, idx, 3);
            l.fillRect({200 + shift, 200, 120, 80}, {255, 255, 255, 140});
        };
        DrawList before, after;
        record(before, 0);
        record(after, 130);
        // The triangle is the first command to differ between the lists, at shift 0 against 130,
        // so the common prefix ends just before it.
        const std::size_t kept = before.samePrefix(after);
        ASSERT_EQ(kept, 41u); // the clear and the forty rectangles

        // Target access is what allows the renderer to draw into the texture.
        SDL_Texture* layer = SDL_CreateTexture(r, out->format->format, SDL_TEXTUREACCESS_TARGET, c.w, c.h);
        ASSERT_NE(layer, nullptr);
        // Copying the layer must replace the pixels, alpha included, rather than blend with what
        // lies beneath.
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        ASSERT_EQ(SDL_SetRenderTarget(r, layer), 0);
        // Plays only the first kept commands, under the same mapping as the output, so the layer
        // lines up with it pixel for pixel.
        after.play(r, c.m, nullptr, nullptr, kept);
        // Back to the surface; otherwise the plays below would land in the layer and px() would
        // not see them.
        SDL_SetRenderTarget(r, nullptr);
        // Holds the bare texture pointer, so the layer may be destroyed only after the last play
        // that uses k.
        const DrawList::Kept k{layer, kept};

        after.play(r, c.m);
        const std::vector<Uint8> fresh = px();
        // Wipes the frame just drawn, so the play from the layer has to produce the pixels itself.
        SDL_FillRect(out, nullptr, 0);
        after.play(r, c.m, nullptr, &k);
        EXPECT_EQ(differing(px(), fresh, 0), 0) << "whole frame";

        // The old frame is drawn command by command, then patched from the layer and the remaining
        // commands inside the changed areas only.
        before.play(r, c.m);
        for (const SDL_FRect& d : after.damageSince(before)) after.play(r, c.m, &d, &k);
        EXPECT_EQ(differing(px(), fresh, 0), 0) << "changed areas";

        SDL_DestroyTexture(layer);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(out);
    }
}

} // namespace
