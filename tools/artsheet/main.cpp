// quillory-artsheet: rasterises every SVG of the game's art with SDL_image (the same
// renderer the game uses) onto a contact sheet, to look at the art as the game will draw it.
//
//   quillory-artsheet [--art DIR] [--out SHEET.png] [--cell PX] [--columns N]
//                     [--balls BALLS.png] [--only NAME --size PX --single OUT.png]
//
// --balls renders every ball_* picture at 64 px on a dark and on a light ground.
// Names are written under each picture when a system font is found; the index is always
// printed to stdout. Exits with 1 when a picture cannot be read or comes out empty.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/input_file.h"
#include "engine/core/report.h"
#include "tools/common/command_line.h"
#include "tools/common/labeller.h"

namespace fs = std::filesystem;

namespace {

// Turns a folder of SVG files into PNG output in one of two ways, chosen by whether a single
// picture was asked for. The command line fills one options object, and main takes everything from
// it. Each picture is read, rasterised to RGBA and blended centred onto a painted ground, and the
// finished canvas is saved. A bad picture does not stop the sheet: it is counted, and the count
// decides the exit code at the end. Surfaces are plain SDL pointers, so whoever receives one frees
// it.
struct Options {
    fs::path art;
    fs::path out = "artsheet.png";
    fs::path balls;
    std::string only;
    fs::path single;
    int cell = 160;
    int size = 256;
    int columns = 8;
};

// Exits with 2, which keeps a wrong folder apart from the 1 that main returns for a failed picture
// or write.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "quillory-artsheet: %s\n", why.c_str());
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
#ifdef QUILLORY_DATA_DIR
    o.art = fs::path(QUILLORY_DATA_DIR) / "art";
#endif
    // The options are bound to strings, so the paths pass through these locals and are copied back
    // after parsing. The defaults must be loaded first, or an option left out would come back
    // empty.
    std::string art = o.art.string(), out = o.out.string(), balls, single;
    auto cli = tools::commandLine(
        "quillory-artsheet",
        "Draws every picture of the game's art onto a contact sheet, as the game draws it, "
        "and prints the index.");
    cli.text("--art", art, "DIR", "the art folder (default: the tree's data/art)");
    cli.text("--out", out, "FILE", "write the sheet to this PNG file (default artsheet.png)");
    cli.text("--balls", balls, "FILE", "also draw every ball picture at 64 px on dark and light ground");
    cli.text("--only", o.only, "NAME", "draw only the picture NAME (with --single)");
    cli.text("--single", single, "FILE", "write the one picture of --only to this PNG file");
    cli.number<int>("--cell", o.cell, 32, 1024, "PX", "a sheet cell's size in pixels (default 160)");
    cli.number<int>("--size", o.size, 8, 4096, "PX", "the --only picture's size in pixels (default 256)");
    cli.number<int>("--columns", o.columns, 1, 64, "N", "cells in a row of the sheet (default 8)");
    // A value here means the run ends now, with the exit code that finish returns; without one,
    // parsing goes on to the checks below.
    if (auto stop = engine::CommandLine::parse(cli, argc, argv))
        std::exit(engine::CommandLine::finish(*stop));
    o.art = art;
    o.out = out;
    o.balls = balls;
    o.single = single;
    // Without QUILLORY_DATA_DIR the default stays empty, so --art is then required.
    if (o.art.empty() || !fs::is_directory(o.art))
        usage("no art folder at " + engine::CommandLine::quote(art));
    if (!o.only.empty() && o.single.empty())
        std::exit(engine::CommandLine::finish(cli.mistake("--only needs --single FILE")));
    return o;
}

// The picture fitted into a w × h box (aspect kept), or null with the reason printed.
SDL_Surface* rasterise(const fs::path& file, int w, int h) {
    engine::InputFile read = engine::readInputFile(file, engine::kSmallInputBytes, "the picture");
    if (!read || read.text.empty()) {
        std::fprintf(stderr, "%s\n", read ? (file.string() + ": empty").c_str() : read.error.c_str());
        return nullptr;
    }
    const std::string& text = read.text;
    // SDL reads straight from this buffer without copying it, so the text has to outlive the
    // stream; it lives until the function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    // The SVG loader leaves the stream open, so it is closed here whether or not the picture
    // loaded.
    if (rw) SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), IMG_GetError());
        return nullptr;
    }
    // RGBA32 puts the bytes in the order R, G, B, A on any byte order, which is what lets
    // visible() find alpha at offset 3. The caller owns the result.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Needs a 4-byte RGBA32 surface. Alpha of 8 or less out of 255 counts as nothing, so a picture
// with only the faintest traces is still reported as blank.
bool visible(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] > 8) return true;
    }
    return false;
}

SDL_Surface* canvas(int w, int h) {
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
}

void fill(SDL_Surface* s, SDL_Rect r, Uint8 cr, Uint8 cg, Uint8 cb) {
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, cr, cg, cb, 255));
}

// A checkerboard shows where a picture is transparent.
void checker(SDL_Surface* s, SDL_Rect r) {
    const int k = 10;
    for (int y = 0; y < r.h; y += k)
        for (int x = 0; x < r.w; x += k) {
            bool dark = ((x / k) + (y / k)) % 2;
            // Tiles at the right and bottom edges are cut to the box: at 64 px the last one starts
            // at 60 and is 4 wide, so nothing spills into the neighbouring cell.
            fill(s, {r.x + x, r.y + y, std::min(k, r.w - x), std::min(k, r.h - y)}, dark ? 196 : 224,
                 dark ? 200 : 228, dark ? 210 : 236);
        }
}

void blitCentred(SDL_Surface* pic, SDL_Surface* dst, SDL_Rect box) {
    // Blending lets the ground show through transparent parts; a plain copy would overwrite it
    // with the picture's own alpha.
    SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_BLEND);
    // A 160 × 80 picture in a 160 × 160 box lands 40 px down, with equal space above and below.
    SDL_Rect at{box.x + (box.w - pic->w) / 2, box.y + (box.h - pic->h) / 2, pic->w, pic->h};
    SDL_BlitSurface(pic, nullptr, dst, &at);
}

bool save(SDL_Surface* s, const fs::path& file) {
    // Closed here, not by SDL_image, so that a write failing at the end (a full disk) is seen.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "wb");
    // The 0 leaves the stream open for the close below, whose result also counts towards success.
    int rc = rw ? IMG_SavePNG_RW(s, rw, 0) : -1;
    if (rw && SDL_RWclose(rw) != 0) rc = -1;
    if (rc != 0) {
        std::fprintf(stderr, "quillory-artsheet: could not write %s: %s\n",
                     engine::quoteInput(file.string()).c_str(), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(o.art))
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    // Directory order is unspecified; sorting keeps the index numbers the same from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty()) usage("no SVG files in " + o.art.string());

    if (!o.only.empty()) {
        fs::path f = o.art / (o.only + ".svg");
        SDL_Surface* pic = rasterise(f, o.size, o.size);
        if (!pic) return 1;
        SDL_Surface* out = canvas(pic->w, pic->h);
        checker(out, {0, 0, pic->w, pic->h});
        blitCentred(pic, out, {0, 0, pic->w, pic->h});
        bool ok = save(out, o.single);
        std::printf("%s: %d x %d\n", o.only.c_str(), pic->w, pic->h);
        SDL_FreeSurface(pic);
        SDL_FreeSurface(out);
        return ok ? 0 : 1;
    }

    int failures = 0;
    const int label = 22, pad = 8;
    // Never more columns than pictures, so 5 files give a sheet 5 wide. The list is not empty
    // here, so cols is at least 1 and the divisions below hold.
    const int cols = std::min<int>(o.columns, static_cast<int>(files.size()));
    // Rounds up: 20 pictures in 8 columns need 27 / 8 = 3 rows.
    const int rows = (static_cast<int>(files.size()) + cols - 1) / cols;
    // With the default cell of 160 a slot is 176 wide and 198 high, the extra 22 being the caption
    // band.
    const int cw = o.cell + 2 * pad, ch = o.cell + 2 * pad + label;
    SDL_Surface* sheet = canvas(cols * cw, rows * ch);
    fill(sheet, {0, 0, sheet->w, sheet->h}, 40, 44, 62);
    tools::Labeller text(13);
    for (std::size_t i = 0; i < files.size(); ++i) {
        int cx = static_cast<int>(i % cols) * cw, cy = static_cast<int>(i / cols) * ch;
        SDL_Rect box{cx + pad, cy + pad, o.cell, o.cell};
        checker(sheet, box);
        std::string name = files[i].stem().string();
        SDL_Surface* pic = rasterise(files[i], o.cell, o.cell);
        // A picture that loads but shows nothing is dropped to null, so it takes the same failure
        // branch as one that could not be read.
        if (pic && !visible(pic)) {
            std::fprintf(stderr, "%s: draws nothing\n", files[i].c_str());
            SDL_FreeSurface(pic);
            pic = nullptr;
        }
        if (pic) {
            blitCentred(pic, sheet, box);
            std::printf("%3zu  %-24s %4d x %-4d\n", i + 1, name.c_str(), pic->w, pic->h);
            SDL_FreeSurface(pic);
        } else {
            ++failures;
            // The red block keeps the failed picture's place, so later cells still match their
            // index numbers.
            fill(sheet, box, 160, 30, 40);
            std::printf("%3zu  %-24s FAILED\n", i + 1, name.c_str());
        }
        // Without a font the caption is the number that stdout lists beside the name.
        std::string caption = text.ok() ? name : std::to_string(i + 1);
        text.draw(sheet, caption, cx + cw / 2, cy + ch - 9, 235, 238, 245);
    }
    bool ok = save(sheet, o.out);
    SDL_FreeSurface(sheet);

    if (!o.balls.empty()) {
        std::vector<fs::path> balls;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        for (const fs::path& f : files)
            if (f.stem().string().rfind("ball_", 0) == 0) balls.push_back(f);
        const int s = 64, gap = 12;
        // Three balls make 3 * 76 + 12 = 240 px: a gap before each ball and one after the last.
        int w = static_cast<int>(balls.size()) * (s + gap) + gap;
        SDL_Surface* strip = canvas(std::max(w, 1), 2 * (s + 2 * gap));
        fill(strip, {0, 0, strip->w, s + 2 * gap}, 27, 31, 58);
        fill(strip, {0, s + 2 * gap, strip->w, s + 2 * gap}, 244, 241, 234);
        for (std::size_t i = 0; i < balls.size(); ++i)
            if (SDL_Surface* pic = rasterise(balls[i], s, s)) {
                int x = gap + static_cast<int>(i) * (s + gap);
                blitCentred(pic, strip, {x, gap, s, s});
                // The light half starts at s + 2 * gap = 88, and one more gap puts the ball at
                // 100.
                blitCentred(pic, strip, {x, s + 3 * gap, s, s});
                SDL_FreeSurface(pic);
            } else {
                ++failures;
            }
        // save comes first in the condition, so the strip is written even when the sheet could not
        // be.
        ok = save(strip, o.balls) && ok;
        SDL_FreeSurface(strip);
    }
    if (failures) std::fprintf(stderr, "%d picture(s) failed\n", failures);
    return ok && !failures ? 0 : 1;
}
