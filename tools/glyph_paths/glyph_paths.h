#pragma once
// A glyph's outline as SVG path data, for the developer tools that draw letters as art (the
// game's SVG renderer draws no text): font units mapped to picture pixels by x·scale + ox and
// oy − y·scale (y grows downwards in the picture), coordinates to a tenth of a pixel, every
// contour closed.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <string>

namespace tools {

std::string outlinePath(const FT_Outline& outline, double scale, double ox, double oy);

} // namespace tools
