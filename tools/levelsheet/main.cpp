// quillory-levelsheet: the opening frame of every level as a small tile on one sheet, to see
// at a glance what the levels look like and whether a picture level reads as its picture.
//
//   quillory-levelsheet [--levels A-B] [--out SHEET.png] [--columns N] [--shrink K]
//
// Each level is started headless as a player would start it (the bot's game, seed 1) and its
// frame is taken when the first shot is aimed: the field as it opens, with the aim line. The
// frame (720 × 1280) is shrunk K times (8 by default) by averaging, and the level's number is
// written above its tile.
#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <unistd.h>

#include "progress/keys.h"
#include "tools/bot/bot.h"
#include "tools/common/command_line.h"
#include "tools/common/labeller.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int first = 1, last = 300;
    fs::path out = "levels-sheet.png";
    int columns = 20;
    int shrink = 8;
};

// The options, or the exit code of a run that stops before it starts (help, version, a mistake).
std::variant<Options, int> parse(int argc, char** argv) {
    Options o;
    engine::CommandLine cli = tools::commandLine(
        "quillory-levelsheet", "Draws the opening frame of every level as a small tile on one sheet.");
    cli.custom("--levels", "A-B", "the levels to draw (default 1-300)",
               [&](const std::string& v) -> std::optional<std::string> {
                   auto number = [](const std::string& t) -> std::optional<int> {
                       int n = 0;
                       auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
                       if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
                       return n;
                   };
                   auto dash = v.find('-');
                   auto first = number(v.substr(0, dash));
                   auto last = dash == std::string::npos ? first : number(v.substr(dash + 1));
                   if (!first || !last || *first < 1 || *last < *first || *last > progress::kLevelCount)
                       return "--levels needs a range such as 1-20 within 1-" +
                              std::to_string(progress::kLevelCount) + ", not " +
                              engine::CommandLine::quote(v);
                   o.first = *first;
                   o.last = *last;
                   return std::nullopt;
               });
    std::optional<std::string> out;
    cli.text("--out", out, "SHEET.png", "write the sheet here (default levels-sheet.png)");
    cli.number<int>("--columns", o.columns, 1, 100, "N", "tiles in a row (default 20)");
    cli.number<int>("--shrink", o.shrink, 1, 16, "K", "each tile is the frame shrunk K times (default 8)");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    if (out) o.out = *out;
    return o;
}

// A failure after the options were read: one line, and exit code 2.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "quillory-levelsheet: %s\n", why.c_str());
    std::exit(2);
}

// The picture shrunk k times, each pixel the mean of a k × k block.
SDL_Surface* shrunk(SDL_Surface* src, int k) {
    SDL_Surface* in = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!in) return nullptr;
    int w = in->w / k, h = in->h / k;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        SDL_FreeSurface(in);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < k; ++dy) {
                const auto* row = static_cast<const Uint8*>(in->pixels) + (y * k + dy) * in->pitch;
                for (int dx = 0; dx < k; ++dx)
                    for (int c = 0; c < 4; ++c) sum[c] += row[(x * k + dx) * 4 + c];
            }
            auto* px = static_cast<Uint8*>(out->pixels) + y * out->pitch + x * 4;
            for (int c = 0; c < 4; ++c) px[c] = static_cast<Uint8>(sum[c] / static_cast<unsigned>(k * k));
        }
    SDL_FreeSurface(in);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = parse(argc, argv);
    if (const int* exitCode = std::get_if<int>(&parsed)) return *exitCode;
    const Options o = std::get<Options>(parsed);
    fs::path dir =
        fs::temp_directory_path() / ("quillory-levelsheet-" + std::to_string(static_cast<long>(getpid())));
    fs::create_directories(dir);
    bot::setUpEngine(true);
    std::vector<fs::path> frames;
    int failed = 0;
    for (int n = o.first; n <= o.last; ++n) {
        bot::GameSpec spec;
        spec.level = n;
        spec.seed = 1;
        spec.screenshot = dir / (std::to_string(n) + ".png");
        spec.screenshotShot = 1;
        bot::GameResult r = bot::playGame(spec);
        if (!r.error.empty() || !fs::exists(*spec.screenshot)) {
            std::fprintf(stderr, "quillory-levelsheet: level %d: %s\n", n,
                         r.error.empty() ? "no frame was drawn" : r.error.c_str());
            ++failed;
        }
        frames.push_back(*spec.screenshot);
    }
    bot::tearDownEngine();

    IMG_Init(IMG_INIT_PNG);
    tools::Labeller label(13);
    const int tileW = 720 / o.shrink, tileH = 1280 / o.shrink, gap = 4, caption = 16;
    const int count = static_cast<int>(frames.size());
    const int rows = (count + o.columns - 1) / o.columns;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(
        0, o.columns * (tileW + gap) + gap, rows * (tileH + gap + caption) + gap, 32, SDL_PIXELFORMAT_RGBA32);
    if (!sheet) fail(std::string("cannot make the sheet: ") + SDL_GetError());
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 24, 24, 32, 255));
    for (int i = 0; i < count; ++i) {
        int x = gap + (i % o.columns) * (tileW + gap), y = gap + (i / o.columns) * (tileH + gap + caption);
        if (label.ok())
            label.draw(sheet, std::to_string(o.first + i), x + tileW / 2, y + caption - 4, 230, 230, 230);
        SDL_Surface* frame = IMG_Load(frames[static_cast<std::size_t>(i)].c_str());
        if (!frame) continue;
        if (SDL_Surface* tile = shrunk(frame, o.shrink)) {
            SDL_Rect to{x, y + caption, tile->w, tile->h};
            SDL_BlitSurface(tile, nullptr, sheet, &to);
            SDL_FreeSurface(tile);
        }
        SDL_FreeSurface(frame);
    }
    int rc = failed ? 1 : 0;
    if (IMG_SavePNG(sheet, o.out.c_str()) != 0) {
        std::fprintf(stderr, "quillory-levelsheet: cannot write %s: %s\n", o.out.c_str(), IMG_GetError());
        rc = 2;
    } else {
        std::printf("%d levels on %s\n", count, o.out.c_str());
    }
    SDL_FreeSurface(sheet);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
