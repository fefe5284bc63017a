#pragma once
// Text layout: shaping (HarfBuzz), bidirectional order (ICU), line breaking inside a
// rectangle, best-fit shrinking, and the mesh a label draws.
//
// The mesh has four vertices per drawn character, in reading (logical) order: top-left,
// top-right, bottom-right, bottom-left. The blank " " and line breaks draw nothing; every
// other character draws one quad, markup draws none. When several characters are shaped into
// one cluster (a Devanagari conjunct, an Arabic lam-alef), the cluster is rasterised as one
// image and its quad is cut into as many vertical slices as it has drawn characters, the
// first character taking the slice at the reading start (the left for left-to-right text,
// the right for right-to-left text). A character that shows no ink (a tab, a no-break
// space, a joiner) gets a zero-size quad at its pen position.
//
// Coordinates are those of the rectangle passed in: canvas units, y up.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/text/fonts.h"
#include "engine/text/rich_text.h"

namespace engine::text {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How the characters of a text are ordered.
//   Logical: reading order; right-to-left runs are put in display order here.
//   Visual:  already in display order, left to right (Arabic put through a shaping step
//            that joins letters into presentation forms and reverses them); right-to-left
//            paragraphs wrap so that their first line holds the end of the string.
//   Auto:    Visual for a paragraph with more Arabic presentation-form letters than plain
//            Arabic letters (the output of such a shaping step), else Logical.
enum class Direction { Auto, Logical, Visual };

struct TextStyle {
    float size = 32; // canvas units per em
    Color color = Color::white();
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wrap = true;     // break lines to the rectangle's width
    bool truncate = true; // drop the lines that do not fit in the height (the first one stays)
    bool bestFit = false; // shrink from maxSize down to minSize until the text fits
    float minSize = 10;
    float maxSize = 40;
    bool richText = true;
    float lineSpacing = 1;
    FontStyle fontStyle = FontStyle::Regular;
    std::string language; // BCP 47; empty: Fonts::defaultLanguage()
    Direction direction = Direction::Auto;
    bool operator==(const TextStyle&) const = default;
};

struct TextVertex {
    Vec2 position;
    Rgba color;
    Vec2 uv; // on the quad's atlas page
};

struct TextMesh {
    struct Char {
        uint32_t codePoint = 0;
        uint32_t sourceOffset = 0; // byte offset in the label's text (markup counted)
        int line = 0;
    };
    struct Line {
        float top = 0, baseline = 0, bottom = 0;
        float left = 0, right = 0;      // extent of the line's characters
        int firstChar = 0, endChar = 0; // drawn characters [first, end)
    };
    struct Link {
        std::string address;
        int firstChar = 0, endChar = 0; // drawn characters [first, end) of the link's text
    };

    std::vector<TextVertex> vertices; // 4 per quad
    std::vector<uint16_t> pages;      // atlas page of each quad
    std::vector<Char> chars;          // the drawn characters that have quads, in order
    std::vector<Line> lines;          // the lines that were kept
    std::vector<Link> links;          // <a href=…> spans of the text
    int characterQuads = 0;           // quads of the characters; quads added later follow them
    int drawnCharacters = 0;          // drawn characters of the whole text, kept lines or not
    int missingGlyphs = 0;
    bool truncated = false; // lines were dropped
    bool fits = true;       // the text fits the rectangle at the size used
    float fontSize = 0;     // the size used (after best fit)
    uint64_t atlasGeneration = 0;

    std::size_t quadCount() const { return pages.size(); }
    // A quad of one's own, corners in the mesh's order (top-left first, clockwise).
    void addQuad(const std::array<TextVertex, 4>& corners, int page);
    // A solid-colour quad (the atlas's white texel).
    void addSolidQuad(Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft, Rgba color);
    void clear();
};

// The characters of a text that draw quads (everything but " ", line breaks and markup).
int countDrawnCharacters(std::string_view text, bool richText = true);
bool drawsQuad(uint32_t codePoint);

// Lays a text out and keeps the result: building again with the same inputs returns the
// kept mesh at once. Shaping is kept across size, rectangle and colour changes.
class TextLayout {
  public:
    TextLayout();
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // rasterScale: output pixels per canvas unit (glyphs are rasterised that sharp).
    const TextMesh& build(std::string_view text, const TextStyle& style, Rect rect, float rasterScale = 1);
    // Grows each time build() really lays out.
    uint64_t revision() const { return revision_; }
    // Width and height of the text at style.size without wrapping (explicit breaks only).
    Vec2 preferredSize(std::string_view text, const TextStyle& style);

    struct Shaped; // the shaping of the last text (inside the layout's own code)

  private:
    struct Key;
    const Shaped& shape(std::string_view text, const TextStyle& style);
    std::unique_ptr<Shaped> shaped_;
    std::unique_ptr<Key> key_;
    TextMesh mesh_;
    uint64_t revision_ = 0;
};

// Missing glyphs met by every layout of the process (each also logs one warning per code
// point, the first time).
class TextStats {
  public:
    static int missingGlyphs();
    static std::vector<uint32_t> missingCodePoints();
    static void reset();
};

} // namespace engine::text
