#pragma once
// A text label: the text laid out in the object's rectangle with the label's style; colour
// is the graphic's colour. The mesh (four vertices per drawn character, see
// engine/text/layout.h) is rebuilt whenever the text, the style, the rectangle or the
// language changes; each rebuild runs populateMesh and then the onRebuild hooks, which may
// read the vertices and add quads of their own (underlines).
#include <string>

#include "engine/text/layout.h"
#include "engine/ui/event.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

class Text : public Graphic {
  public:
    Text();
    explicit Text(std::string text, float size = 32);
    ~Text() override;
    // Every label that exists, in creation order.
    static const std::vector<Text*>& all();

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

    // Everything but the colour (the graphic's colour wins over style.color).
    text::TextStyle style;
    float fontSize() const { return style.size; }
    void setFontSize(float s) { style.size = s; }
    void setAlignment(text::HAlign h, text::VAlign v) {
        style.hAlign = h;
        style.vAlign = v;
    }
    void setBestFit(bool on, float minSize, float maxSize) {
        style.bestFit = on;
        style.minSize = minSize;
        style.maxSize = maxSize;
    }

    // The mesh of the current text, rebuilt first if anything changed.
    const text::TextMesh& mesh();
    // The size best fit chose (the font size without best fit).
    float usedFontSize() { return mesh().fontSize; }
    // The text's width and height at the font size on one line per explicit break.
    float preferredWidth() { return preferredSize().x; }
    float preferredHeight() { return preferredSize().y; }
    Vec2 preferredSize();
    // Grows at each rebuild.
    uint64_t rebuildCount() const { return rebuilds_; }

    // Called after every rebuild with the fresh mesh.
    Event<Text&, text::TextMesh&> onRebuild;

    void draw(const DrawContext& ctx) override;

    // Output pixels per canvas unit the labels are rasterised for (set by the UI drawing).
    static void setRasterScale(float s);
    static float rasterScale();
    // The raster scale this label is drawn at (world canvases follow the camera).
    float pixelScale() const;

  protected:
    // A label that draws more than its characters adds it here (called before the hooks).
    virtual void populateMesh(text::TextMesh&) {}

  private:
    text::TextStyle effectiveStyle() const;
    std::string text_;
    text::TextLayout layout_;
    text::TextMesh mesh_;
    uint64_t builtRevision_ = 0;
    uint64_t rebuilds_ = 0;
};

} // namespace engine::ui
