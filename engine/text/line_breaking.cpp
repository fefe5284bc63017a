// Line breaking: the shaped clusters into lines of a width, and the sizes of the block.
#include <algorithm>
#include <cmath>

#include "engine/text/layout_internal.h"

namespace engine::text {
namespace layout_detail {

// Advances are stored in em and scaled here, so one shaping result serves layouts at different
// sizes. j counts clusters in filling order; at() and emit() turn it back into string order.
Flow breakLines(const TextLayout::Shaped& s, float size, float maxWidth) {
    Flow flow;
    const float eps = 0.01f;
    for (int p = 0; p < static_cast<int>(s.paragraphs.size()); ++p) {
        const ParagraphInfo& para = s.paragraphs[static_cast<std::size_t>(p)];
        const int a = para.firstCluster, b = para.endCluster;
        // An empty paragraph still yields a line with an empty range, so a blank line keeps its
        // height in blockHeight.
        if (a == b) {
            flow.lines.push_back({p, a, b});
            continue;
        }
        // A display-order right-to-left paragraph is filled from its right end.
        const bool backward = para.visual && para.rtl;
        const int count = b - a;
        auto at = [&](int j) -> const ClusterInfo& {
            return s.clusters[static_cast<std::size_t>(backward ? b - 1 - j : a + j)];
        };
        // Going backward, the cluster filled just before j is idx + 1 in the string, so that
        // cluster's flag marks the gap between the two.
        auto canStart = [&](int j) {
            if (!backward) return at(j).breakBefore;
            int idx = b - 1 - j; // break between idx and idx + 1
            return idx + 1 < b && s.clusters[static_cast<std::size_t>(idx) + 1].breakBefore;
        };
        auto emit = [&](int j0, int j1, float w) {
            if (backward)
                flow.lines.push_back({p, b - j1, b - j0});
            else
                flow.lines.push_back({p, a + j0, a + j1});
            flow.widest = std::max(flow.widest, w);
        };
        int j = 0;
        while (j < count) {
            int begin = j, lastBreak = -1;
            float w = 0, trail = 0, wAtBreak = 0;
            while (j < count) {
                const ClusterInfo& c = at(j);
                if (j > begin && canStart(j)) {
                    lastBreak = j;
                    wAtBreak = w;
                }
                float adv = c.advance * size;
                // Blanks wait in trail and join w only when something visible follows, so blanks
                // at a line's end add no width.
                if (c.whitespace) {
                    trail += adv;
                    ++j;
                    continue;
                }
                // With unit advances and width 10, "aaa bbbbbbb" overflows at the seventh b,
                // returns to the first b and keeps width 3. The j > begin test puts at least one
                // cluster on each line; without it a very narrow width would loop forever.
                if (maxWidth > 0 && j > begin && w + trail + adv > maxWidth + eps) {
                    if (lastBreak > begin) {
                        j = lastBreak;
                        w = wAtBreak;
                    } else {
                        flow.fits = false; // a word longer than the line
                    }
                    break;
                }
                w += trail + adv;
                trail = 0;
                ++j;
            }
            if (maxWidth > 0 && w > maxWidth + eps) flow.fits = false;
            emit(begin, j, w);
        }
    }
    return flow;
}

Metrics metricsAt(const TextLayout::Shaped& s, const TextStyle& st, float size) {
    float lh = (s.ascender - s.descender + s.lineGap) * size;
    return {lh, lh * st.lineSpacing, (s.ascender + s.lineGap / 2) * size};
}

// The last line takes its full height instead of the pitch: three lines of height 20 at pitch 30
// take 2 * 30 + 20 = 80.
float blockHeight(const Metrics& m, std::size_t lines) {
    return lines == 0 ? 0 : m.pitch * static_cast<float>(lines - 1) + m.lineHeight;
}

bool flowFits(const TextLayout::Shaped& s, const TextStyle& st, float size, Rect rect, Flow& flow) {
    flow = breakLines(s, size, st.wrap ? rect.w : 0);
    bool ok = flow.fits && flow.widest <= rect.w + 0.01f;
    return ok && blockHeight(metricsAt(s, st, size), flow.lines.size()) <= rect.h + 0.01f;
}

} // namespace layout_detail

using namespace layout_detail;

Vec2 TextLayout::preferredSize(std::string_view text, const TextStyle& style) {
    const Shaped& s = shape(text, style);
    Flow flow = breakLines(s, style.size, 0);
    return {flow.widest, blockHeight(metricsAt(s, style, style.size), flow.lines.size())};
}

} // namespace engine::text
