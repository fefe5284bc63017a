/*
 * Walks a FreeType outline and writes it as one SVG path string. outlinePath hands
 * FT_Outline_Decompose four callbacks and a PathWriter, which carries the growing text and the
 * mapping to picture pixels; each callback adds one path command and its points.
 */
#include "tools/glyph_paths/glyph_paths.h"

#include <cmath>
#include <sstream>

namespace tools {

namespace {

struct PathWriter {
    std::ostringstream d;
    double ox = 0, oy = 0, scale = 1;
    void point(const FT_Vector* v) {
        d << ' ' << std::lround((static_cast<double>(v->x) * scale + ox) * 10) / 10.0 << ' '
          << std::lround((oy - static_cast<double>(v->y) * scale) * 10) / 10.0;
    }
};

int moveTo(const FT_Vector* to, void* user) {
    // A second or later contour first closes the one before it; outlinePath closes the last.
    auto* w = static_cast<PathWriter*>(user);
    w->d << (w->d.tellp() > 0 ? " Z M" : "M");
    w->point(to);
    return 0;
}
int lineTo(const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d << " L";
    w->point(to);
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d << " Q";
    w->point(c);
    w->point(to);
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* w = static_cast<PathWriter*>(user);
    w->d << " C";
    w->point(c1);
    w->point(c2);
    w->point(to);
    return 0;
}

} // namespace

std::string outlinePath(const FT_Outline& outline, double scale, double ox, double oy) {
    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    PathWriter pw;
    pw.scale = scale;
    pw.ox = ox;
    pw.oy = oy;
    // FT_Outline_Decompose takes a non-const pointer; the copy is shallow and shares the outline's
    // points.
    FT_Outline copy = outline;
    FT_Outline_Decompose(&copy, &funcs, &pw);
    pw.d << " Z";
    return pw.d.str();
}

} // namespace tools
