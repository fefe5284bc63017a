#include "startup/textlink.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "bridge/cross_android_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "startup/color_conversion.h"

namespace startup {

using engine::Rect;
using engine::Vec2;

namespace {

const engine::Regex& compiled(std::string_view pattern) {
    // The patterns are fixed and valid; compiling them cannot fail.
    static std::vector<std::pair<std::string, engine::Regex>> cache;
    for (auto& [p, r] : cache)
        if (p == pattern) return r;
    engine::RegexOptions single;
    single.singleLine = true;
    cache.emplace_back(std::string(pattern), *engine::Regex::compile(pattern, single));
    return cache.back().second;
}

// Removes every blank and line break (the characters a label draws nothing for).
void stripUndrawn(std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == ' ' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
            i += 3;
            continue;
        }
        out.push_back(s[i++]);
    }
    s = std::move(out);
}

int length(std::string_view s) {
    return static_cast<int>(engine::utf8Length(s));
}

// The label's start, run by the engine's start stage through a behaviour of its own.
class TextlinkStart : public engine::Behaviour {
  public:
    void start() override {
        if (auto* t = gameObject().getComponent<Textlink>()) t->start();
    }
};

} // namespace

const engine::Regex& Textlink::_hrefRegex() {
    return compiled(kHrefPattern);
}
const engine::Regex& Textlink::_colorRegex() {
    return compiled(kColorPattern);
}

Textlink::Textlink() {
    raycastTarget = true;
}

Textlink::Textlink(std::string text, float size) : Text(std::move(text), size) {
    raycastTarget = true;
}

void Textlink::awake() {
    Text::awake();
    if (!gameObject().getComponent<TextlinkStart>()) gameObject().addComponent<TextlinkStart>();
}

std::string Textlink::GetOutputText(std::string_view text) {
    _hyperlinkInfoList.clear();
    std::string counted;
    std::size_t p = 0;
    for (const engine::RegexMatch& m : _hrefRegex().findAll(text)) {
        counted.append(text.substr(p, m.begin() - p));
        stripUndrawn(counted);
        HyperlinkInfo info;
        info.StartIndex = length(counted);
        std::string linkText = m[2].text;
        if (auto c = _colorRegex().find(linkText)) linkText = (*c)[2].text;
        std::string visible = linkText;
        stripUndrawn(visible);
        // Counted on the joined text: a broken UTF-8 sequence may run on across the link's start.
        info.EndIndex = length(counted + visible);
        counted.append(linkText);
        info.Name = m[1].text;
        _hyperlinkInfoList.push_back(std::move(info));
        p = m.end();
    }
    counted.append(text.substr(p));
    return counted;
}

void Textlink::populateMesh(engine::text::TextMesh& mesh) {
    InitHyperlinkInfo();
    buildBoxes(mesh);
    addUnderlines(mesh);
}

// The characters' quads are in reading order, four vertices each. A link's rectangle grows
// over its characters' vertices; a vertex left of the rectangle means the link went on to
// the next line, where a new rectangle starts.
void Textlink::buildBoxes(const engine::text::TextMesh& mesh) {
    const int count = mesh.characterQuads * 4;
    for (HyperlinkInfo& info : _hyperlinkInfoList) {
        info.BoxList.clear();
        const int first = info.StartIndex * 4;
        if (first >= count) continue;
        auto at = [&](int i) { return mesh.vertices[static_cast<std::size_t>(i)].position; };
        float x0 = at(first).x, x1 = x0, y0 = at(first).y, y1 = y0;
        for (int i = first; i < info.EndIndex * 4 && i < count; ++i) {
            Vec2 v = at(i);
            if (v.x < x0) {
                info.BoxList.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
                x0 = x1 = v.x;
                y0 = y1 = v.y;
            } else {
                x0 = std::min(x0, v.x);
                x1 = std::max(x1, v.x);
                y0 = std::min(y0, v.y);
                y1 = std::max(y1, v.y);
            }
        }
        info.BoxList.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
    }
}

void Textlink::addUnderlines(engine::text::TextMesh& mesh) {
    bool any = false;
    for (const HyperlinkInfo& info : _hyperlinkInfoList) any |= !info.BoxList.empty();
    if (!any) return;
    engine::text::TextStyle st = style;
    st.color = color;
    const engine::text::TextMesh& u = underscore_.build("_", st, rect(), pixelScale());
    if (u.vertices.size() < 4) return;
    const float w = u.vertices[1].position.x - u.vertices[0].position.x;
    // A font without an underscore (or one of no width) draws no underline rather than
    // laying pieces forever.
    if (w <= 0) return;
    const engine::text::Rgba col =
        engine::text::Rgba::from(ColorAlgorithmConversion::HexToColor(kUnderlineColor));
    const int page = u.pages.empty() ? 0 : u.pages[0];
    // Each piece is the underscore's picture stretched over the piece. The pieces overlap, so
    // the picture is read down its middle column: its soft left and right ends would
    // otherwise show as a dashed seam at every overlap.
    const float midU = (u.vertices[0].uv.x + u.vertices[1].uv.x) / 2;
    std::array<engine::text::TextVertex, 4> q;
    for (int k = 0; k < 4; ++k) {
        q[static_cast<std::size_t>(k)].uv = {midU, u.vertices[static_cast<std::size_t>(k)].uv.y};
        q[static_cast<std::size_t>(k)].color = col;
    }
    // The line a link's box lies on: the one whose height holds the box's middle.
    auto lineOf = [&](const Rect& box) -> int {
        const float mid = box.y + box.h / 2;
        int best = -1;
        float distance = 0;
        for (std::size_t i = 0; i < mesh.lines.size(); ++i) {
            const auto& line = mesh.lines[i];
            float d = mid > line.top ? mid - line.top : mid < line.bottom ? line.bottom - mid : 0;
            if (best < 0 || d < distance) {
                best = static_cast<int>(i);
                distance = d;
            }
        }
        return best;
    };
    const float em = mesh.fontSize > 0 ? mesh.fontSize : style.size;
    std::vector<float> rowTop(mesh.lines.size(), std::numeric_limits<float>::max());
    for (const HyperlinkInfo& info : _hyperlinkInfoList)
        for (const Rect& box : info.BoxList)
            if (int li = lineOf(box); li >= 0) {
                float& top = rowTop[static_cast<std::size_t>(li)];
                top = std::min(
                    {top, box.y, mesh.lines[static_cast<std::size_t>(li)].baseline - kUnderlineClear * em});
            }
    for (const HyperlinkInfo& info : _hyperlinkInfoList)
        for (const Rect& box : info.BoxList) {
            const int li = lineOf(box);
            const float left = box.x, right = box.x + box.w;
            const float y = (li >= 0 ? rowTop[static_cast<std::size_t>(li)] : box.y) - kUnderlineGap * em;
            if (right - w <= left) continue;
            for (float x = left; x < right - w; x += w) {
                q[0].position = {x, y};
                q[1].position = {x + w + kUnderlineOverlap, y};
                q[2].position = {x + w + kUnderlineOverlap, y - kUnderlineDrop};
                q[3].position = {x, y - kUnderlineDrop};
                mesh.addQuad(q, page);
            }
        }
}

const std::vector<HyperlinkInfo>& Textlink::currentHyperlinks() {
    mesh();
    return _hyperlinkInfoList;
}

const HyperlinkInfo* Textlink::tapAt(Vec2 local) {
    for (const HyperlinkInfo& info : _hyperlinkInfoList)
        for (const Rect& box : info.BoxList)
            if (box.contains(local)) {
                if (openAddress)
                    openAddress(info.Name);
                else if (auto* b = bridge::CrossAndroidObject::Instance.get())
                    b->webPageShow(info.Name);
                else
                    engine::Log::warn("link: no bridge to show {}", info.Name);
                return &info;
            }
    return nullptr;
}

void Textlink::onPointerClick(engine::ui::PointerEventData& e) {
    if (auto local = e.localPosition(rectTransform())) tapAt(*local);
}

void Textlink::start() {
    if (started_) return;
    started_ = true;
    if (_showTestBound) addBoundOverlays();
}

void Textlink::addBoundOverlays() {
    for (const HyperlinkInfo& info : currentHyperlinks()) {
        engine::Color c{engine::Random::range(0.f, 1.f), engine::Random::range(0.f, 1.f),
                        engine::Random::range(0.f, 1.f), 0.2f};
        for (const Rect& box : info.BoxList) {
            engine::GameObject* o =
                engine::ui::createUiObject(gameObject().scene(), fmt::format("GOBoundBox[{}]", info.Name),
                                           &gameObject(), {}, {box.w, box.h});
            o->transform().setLocalPosition({box.x + box.w / 2, box.y + box.h / 2, 0});
            auto* img = o->addComponent<engine::ui::Image>("", c);
            img->raycastTarget = false;
        }
    }
}

} // namespace startup
