#pragma once
// A text label that understands links: "<a href=ADDRESS>link text</a>", the link text
// optionally inside "<color=…>…</color>". At every rebuild of its mesh it works out which
// drawn characters belong to each link, the rectangles they cover (one per text line the
// link runs over) and hangs an underline of stretched underscore pieces below each
// rectangle. A tap inside a link's rectangle opens the link's address in the host's web view.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/locale/regex.h"
#include "engine/text/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"

namespace startup {

// One link of a label's text.
struct HyperlinkInfo {
    int StartIndex = 0;                // the link's first drawn character, blanks and breaks not counted
    int EndIndex = 0;                  // StartIndex + the link's drawn characters
    std::string Name;                  // the address, exactly as written between "<a href=" and ">"
    std::vector<engine::Rect> BoxList; // one per text line, in the label's own coordinates
};

class Textlink : public engine::ui::Text, public engine::ui::PointerHandler {
  public:
    static constexpr std::string_view kHrefPattern = "<a href=([^>\\n\\s]+)>(.*?)(</a>)";
    static constexpr std::string_view kColorPattern = "<color=([^>\\n\\s]+)>(.*?)(</color>)";
    // Both patterns in single-line mode (the dot also matches line breaks).
    static const engine::Regex& _hrefRegex();
    static const engine::Regex& _colorRegex();

    // The underline's colour, for every link whatever the link's own colour.
    static constexpr std::string_view kUnderlineColor = "098881";
    static constexpr float kUnderlineOverlap = 5; // each piece reaches this far into the next
    static constexpr float kUnderlineDrop = 8;    // the underline's height
    // Every underline of a line hangs at one height: under the lowest letter of the line's
    // links, and at least kUnderlineClear (of the font size) under the baseline, with a gap of
    // kUnderlineGap (of the font size) so that it touches no letter.
    static constexpr float kUnderlineClear = 0.14f;
    static constexpr float kUnderlineGap = 0.08f;

    // Where taps on links go when set (tools, tests); otherwise to the bridge's web view.
    static inline std::function<void(const std::string&)> openAddress;

    Textlink();
    explicit Textlink(std::string text, float size = 32);

    // Show the link rectangles as translucent overlays ("GOBoundBox[address]") when the
    // label starts: a layout aid, switched off by the scenes.
    bool _showTestBound = true;

    // The links of the last mesh build, in text order.
    const std::vector<HyperlinkInfo>& hyperlinks() const { return _hyperlinkInfoList; }
    // The links of the current text with their rectangles (builds the mesh when needed).
    const std::vector<HyperlinkInfo>& currentHyperlinks();

    // Rebuilds the link list from a text and returns the text as counted: everything before,
    // between and after the links without blanks and line breaks, the links' texts as written.
    std::string GetOutputText(std::string_view text);
    void InitHyperlinkInfo() { GetOutputText(text()); }

    // A tap at a point of the label's own space: opens the first link whose rectangle holds
    // it. Returns the link, or null when the point is on no link.
    const HyperlinkInfo* tapAt(engine::Vec2 local);

    unsigned pointerEvents() const override { return Down | Click; }
    void onPointerDown(engine::ui::PointerEventData&) override {}
    void onPointerClick(engine::ui::PointerEventData& e) override;

    void awake() override;
    // When the label starts (its first frame): the overlays, if asked for.
    void start();

  protected:
    void populateMesh(engine::text::TextMesh& mesh) override;

  private:
    void buildBoxes(const engine::text::TextMesh& mesh);
    void addUnderlines(engine::text::TextMesh& mesh);
    void addBoundOverlays();

    std::vector<HyperlinkInfo> _hyperlinkInfoList;
    engine::text::TextLayout underscore_;
    bool started_ = false;
};

} // namespace startup
