#pragma once
// Inside the text layout: what shaping leaves for line breaking and for the mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/fonts.h"
#include "engine/text/layout.h"
#include "engine/text/rich_text.h"

namespace engine::text {

struct GlyphPos {
    uint32_t glyph;
    float x, y; // em, from the cluster's pen position
};

struct ClusterInfo {
    int first = 0, end = 0; // characters [first, end)
    float advance = 0;      // em
    Face* face = nullptr;
    uint32_t glyphBegin = 0, glyphCount = 0;
    uint8_t level = 0;
    bool rtlSlices = false;
    bool breakBefore = false;
    bool whitespace = false;
};

struct ParagraphInfo {
    int firstCluster = 0, endCluster = 0;
    uint8_t level = 0; // paragraph embedding level
    bool visual = false;
    bool rtl = false;
};

struct TextLayout::Shaped {
    std::string text;
    bool rich = true;
    FontStyle fontStyle = FontStyle::Regular;
    std::string language;
    Direction direction = Direction::Auto;
    uint64_t fontsGeneration = 0;

    ParsedText parsed;
    std::vector<int> drawnIndex; // per character: its index among drawn characters, or -1
    int drawnCount = 0;
    std::vector<GlyphPos> glyphs;
    std::vector<ClusterInfo> clusters;
    std::vector<ParagraphInfo> paragraphs;
    float ascender = 0.8f, descender = -0.2f, lineGap = 0;
    int missingGlyphs = 0;
};

namespace layout_detail {

// A line: clusters [first, end) of the paragraph in string order.
struct LineRange {
    int paragraph, first, end;
};

struct Flow {
    std::vector<LineRange> lines;
    float widest = 0;
    bool fits = true; // no word had to be broken and every line fits the width
};

// Breaks every paragraph into lines at size `size` for a line width (<= 0: no wrapping).
Flow breakLines(const TextLayout::Shaped& s, float size, float maxWidth);

struct Metrics {
    float lineHeight, pitch, ascentTop;
};
Metrics metricsAt(const TextLayout::Shaped& s, const TextStyle& st, float size);
float blockHeight(const Metrics& m, std::size_t lines);
// Lays the text out at `size` into flow; whether it fits the rectangle.
bool flowFits(const TextLayout::Shaped& s, const TextStyle& st, float size, Rect rect, Flow& flow);

} // namespace layout_detail
} // namespace engine::text
