/*
 * Draws the difficulty curve as a PNG with two panels over one level axis: win rates above, move
 * limits below. drawCurve maps levels, rates and moves to pixels through three small functions,
 * and everything is painted by filling rectangles on the Canvas surface. Later paint covers
 * earlier paint, so the order runs from shading and grid through bars and curves to the legend.
 * The points must come in rising level order, because the first and last one set the axis.
 */
#include "tools/levelreport/plot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/common/labeller.h"

namespace levelreport {

namespace {

struct Colour {
    Uint8 r, g, b;
};
constexpr Colour kInk{40, 44, 52}, kGrid{222, 226, 232}, kStretch{246, 247, 250}, kCasual{40, 110, 220},
    kTrend{16, 50, 130}, kPerfect{30, 160, 90}, kTarget{150, 150, 150}, kMoves{240, 150, 40};

// Owns the surface and frees it when it goes out of scope. Dots and lines are built from rect.
class Canvas {
  public:
    Canvas(int w, int h) : s_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        rect(0, 0, w, h, {255, 255, 255});
    }
    ~Canvas() { SDL_FreeSurface(s_); }
    SDL_Surface* surface() { return s_; }
    // SDL_FillRect clips to the surface, so shapes reaching over the edge are cut off. It
    // overwrites without blending.
    void rect(int x, int y, int w, int h, Colour c) {
        SDL_Rect r{x, y, w, h};
        SDL_FillRect(s_, &r, SDL_MapRGBA(s_->format, c.r, c.g, c.b, 255));
    }
    // Fills the pixels within the radius, one by one. A hollow dot skips the inner ones: at radius
    // 3, squared distances below 4 are left out and 4 to 9 remain as a ring.
    void dot(double x, double y, int radius, Colour c, bool hollow = false) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                int d2 = dx * dx + dy * dy;
                if (d2 > radius * radius || (hollow && d2 < (radius - 1) * (radius - 1))) continue;
                rect(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy, 1, 1, c);
            }
    }
    // Stamps a square about once per pixel of length. At least one step is taken, so a line of no
    // length does not divide by zero. A dash of 4 draws four steps and skips the next four.
    void line(double x0, double y0, double x1, double y1, int width, Colour c, int dash = 0) {
        double len = std::hypot(x1 - x0, y1 - y0);
        int n = std::max(1, static_cast<int>(len));
        for (int i = 0; i <= n; ++i) {
            if (dash && (i / dash) % 2) continue;
            double t = static_cast<double>(i) / n;
            int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            rect(x - width / 2, y - width / 2, width, width, c);
        }
    }

  private:
    SDL_Surface* s_;
};

} // namespace

// An empty list returns false at once, since the axis needs a first and a last level.
bool drawCurve(const std::vector<CurvePoint>& points, const std::filesystem::path& png) {
    if (points.empty()) return false;
    const int W = 1600, H = 900, left = 90, right = 30, top = 60;
    const int rateH = 520, gap = 70, movesH = 200;
    Canvas c(W, H);
    tools::Labeller label(16), title(22);
    const int first = points.front().level, last = points.back().level;
    const double plotW = W - left - right;
    // Each level has a slot of equal width and the 0.5 puts it in the middle; a single level lands
    // at the centre of the plot. xOf(level - 0.5) is the slot's left edge, which the shading uses.
    auto xOf = [&](double level) { return left + (level - first + 0.5) / (last - first + 1) * plotW; };
    // Pixel rows grow downwards, so a rate of 1 lies at 60 and a rate of 0 at 580.
    auto yRate = [&](double r) { return top + (1 - r) * rateH; };
    int maxMoves = 10;
    for (const CurvePoint& p : points) maxMoves = std::max(maxMoves, p.moves);
    // Rounds up to a multiple of 20: 41 becomes 60 and 40 stays.
    maxMoves = (maxMoves + 19) / 20 * 20;
    const int movesTop = top + rateH + gap;
    auto yMoves = [&](double m) { return movesTop + (1 - m / maxMoves) * movesH; };

    // Stretches of ten levels in alternating shades; grid lines and axes.
    for (int s = (first - 1) / 10 * 10 + 1; s <= last; s += 10)
        if ((s / 10) % 2)
            for (int y0 : {top, movesTop})
                c.rect(static_cast<int>(xOf(s - 0.5)), y0, static_cast<int>(xOf(s + 9.5) - xOf(s - 0.5)),
                       y0 == top ? rateH : movesH, kStretch);
    for (int pct = 0; pct <= 100; pct += 20) {
        double y = yRate(pct / 100.0);
        c.line(left, y, W - right, y, 1, kGrid);
        label.draw(c.surface(), std::to_string(pct) + " %", left - 35, static_cast<int>(y) + 5, kInk.r,
                   kInk.g, kInk.b);
    }
    // The spacing is about a quarter of the scale, cut to a multiple of 20: 200 gives 40. For 60
    // the cut gives 0, and the minimum of 20 keeps the loop moving.
    for (int m = 0; m <= maxMoves; m += std::max(20, maxMoves / 4 / 20 * 20)) {
        double y = yMoves(m);
        c.line(left, y, W - right, y, 1, kGrid);
        label.draw(c.surface(), std::to_string(m), left - 30, static_cast<int>(y) + 5, kInk.r, kInk.g,
                   kInk.b);
    }
    // Starts at the first multiple of 25 inside the range: from level 30 that is 50.
    for (int l = (first + 24) / 25 * 25; l <= last; l += 25) {
        label.draw(c.surface(), std::to_string(l), static_cast<int>(xOf(l)), movesTop + movesH + 22, kInk.r,
                   kInk.g, kInk.b);
        c.line(xOf(l), top + rateH, xOf(l), top + rateH + 6, 1, kInk);
    }
    c.line(left, top, left, top + rateH, 1, kInk);
    c.line(left, top + rateH, W - right, top + rateH, 1, kInk);
    c.line(left, movesTop, left, movesTop + movesH, 1, kInk);
    c.line(left, movesTop + movesH, W - right, movesTop + movesH, 1, kInk);

    // Moves per level.
    const double barW = std::max(1.0, plotW / (last - first + 1) - 1);
    for (const CurvePoint& p : points) {
        double y = yMoves(p.moves);
        c.rect(static_cast<int>(xOf(p.level) - barW / 2), static_cast<int>(y), static_cast<int>(barW),
               static_cast<int>(movesTop + movesH - y), kMoves);
    }
    // The aimed curve, the perfect bot, the casual player and its average over ten levels.
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line(xOf(points[i - 1].level), yRate(points[i - 1].target), xOf(points[i].level),
               yRate(points[i].target), 1, kTarget, 4);
    // Drawn before the casual dots, which stay visible where both have the same rate.
    for (const CurvePoint& p : points) c.dot(xOf(p.level), yRate(p.perfectRate), 2, kPerfect);
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line(xOf(points[i - 1].level), yRate(points[i - 1].casualRate), xOf(points[i].level),
               yRate(points[i].casualRate), 1, {160, 190, 240});
    for (const CurvePoint& p : points) c.dot(xOf(p.level), yRate(p.casualRate), 3, kCasual, p.rounded);
    std::vector<double> trend;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Averages the point itself, five before and four after. At the ends the window shrinks,
        // so the first point averages five, and the divisor is the real count. It counts points,
        // not level numbers, so gaps in the list widen it.
        std::size_t a = i >= 5 ? i - 5 : 0, b = std::min(points.size() - 1, i + 4);
        double sum = 0;
        for (std::size_t j = a; j <= b; ++j) sum += points[j].casualRate;
        trend.push_back(sum / static_cast<double>(b - a + 1));
    }
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line(xOf(points[i - 1].level), yRate(trend[i - 1]), xOf(points[i].level), yRate(trend[i]), 3,
               kTrend);

    title.drawFrom(c.surface(), "Quillory 2021: how hard each level is", left, 34, kInk.r, kInk.g, kInk.b);
    int lx = left + 480, ly = 34;
    // Each call draws one marker and its text at lx and then moves lx on, so the entries appear in
    // the order of the calls.
    auto legend = [&](const std::string& text, Colour col, int kind) {
        if (kind == 0) c.dot(lx, ly - 5, 4, col);
        if (kind == 1) c.line(lx - 8, ly - 5, lx + 8, ly - 5, 3, col);
        if (kind == 2) c.line(lx - 8, ly - 5, lx + 8, ly - 5, 1, col, 4);
        if (kind == 3) c.dot(lx, ly - 5, 4, col, true);
        if (kind == 4) c.rect(lx - 6, ly - 11, 12, 12, col);
        label.drawFrom(c.surface(), text, lx + 14, ly, kInk.r, kInk.g, kInk.b);
        // The 28 covers the 14 pixels from the marker's centre to the text and 14 more before the
        // next marker's centre.
        lx += 28 + label.width(text);
    };
    legend("casual wins", kCasual, 0);
    legend("(ring: turning field)", kCasual, 3);
    legend("casual, 10-level mean", kTrend, 1);
    legend("perfect bot wins", kPerfect, 0);
    legend("aimed", kTarget, 2);
    legend("moves", kMoves, 4);
    label.draw(c.surface(), "level", W / 2, H - 8, kInk.r, kInk.g, kInk.b);
    label.drawFrom(c.surface(), "win rate", 8, top - 12, kInk.r, kInk.g, kInk.b);
    label.drawFrom(c.surface(), "moves", 8, movesTop - 12, kInk.r, kInk.g, kInk.b);
    // IMG_SavePNG returns 0 on success. The false returned on failure becomes exit status 2 in
    // report.
    if (IMG_SavePNG(c.surface(), png.c_str()) != 0) {
        std::fprintf(stderr, "quillory-levelreport: cannot write %s: %s\n", png.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace levelreport
