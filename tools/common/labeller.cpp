/*
 * Draws strings into a 32-bit SDL surface with FreeType, glyph by glyph, blending each glyph's
 * coverage over the pixels already there. The constructor opens the library and the first usable
 * font, and later calls share those two handles until the destructor. Measuring and drawing step
 * by the same whole-pixel advances, so centring by the measured width fits what is drawn; without
 * a face both return at once.
 */
#include "tools/common/labeller.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

namespace tools {

Labeller::Labeller(int px) {
    if (FT_Init_FreeType(&lib_)) return;
    for (const char* f : {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(f) && !FT_New_Face(lib_, f, 0, &face_)) break;
    if (face_) FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
}

Labeller::~Labeller() {
    // The face goes first, because closing the library also frees the faces still open in it.
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
}

int Labeller::width(const std::string& text) {
    if (!face_) return 0;
    int w = 0;
    for (unsigned char c : text)
        if (!FT_Load_Char(face_, c, FT_LOAD_DEFAULT)) w += static_cast<int>(face_->glyph->advance.x >> 6);
    return w;
}

void Labeller::draw(SDL_Surface* dst, const std::string& text, int cx, int y, Uint8 r, Uint8 g, Uint8 b) {
    drawFrom(dst, text, cx - width(text) / 2, y, r, g, b);
}

void Labeller::drawFrom(SDL_Surface* dst, const std::string& text, int x, int y, Uint8 r, Uint8 g, Uint8 b) {
    if (!face_) return;
    for (unsigned char c : text) {
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot gs = face_->glyph;
        for (unsigned row = 0; row < gs->bitmap.rows; ++row)
            for (unsigned col = 0; col < gs->bitmap.width; ++col) {
                int px = x + gs->bitmap_left + static_cast<int>(col),
                    py = y - gs->bitmap_top + static_cast<int>(row);
                // Clipped per pixel, so text may hang over an edge of the surface.
                if (px < 0 || py < 0 || px >= dst->w || py >= dst->h) continue;
                Uint8 a = gs->bitmap.buffer[row * static_cast<unsigned>(gs->bitmap.pitch) + col];
                Uint32* p =
                    reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + py * dst->pitch) + px;
                Uint8 dr, dg, db, da;
                SDL_GetRGBA(*p, dst->format, &dr, &dg, &db, &da);
                auto mix = [a](Uint8 from, Uint8 to) {
                    // Coverage 0 keeps the old value and 255 gives the new one: from 100 to 200 at
                    // 51 gives (20400 + 10200) / 255 = 120.
                    return static_cast<Uint8>((from * (255 - a) + to * a) / 255);
                };
                *p = SDL_MapRGBA(dst->format, mix(dr, r), mix(dg, g), mix(db, b), 255);
            }
        x += static_cast<int>(gs->advance.x >> 6);
    }
}

} // namespace tools
