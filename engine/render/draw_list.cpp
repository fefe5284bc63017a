/*
 * Drawing calls become commands that each carry a bounding rectangle and a hash; nothing reaches
 * SDL until the list is played. Every recording method ends in push, which applies the current
 * clip to the bounds, computes the hash and appends the command. Comparing two lists looks at
 * hashes alone, and the bounds of commands that don't match become the damage rectangles. Playback
 * walks the commands in recorded order, optionally held to one rectangle, and reads triangles from
 * the vertex and index arrays the list owns.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

// Linear filtering and rounding to output pixels reach a little past a shape's edge.
constexpr float kMargin = 2;
// Stands in for "no limit": a clear's bounds run from -1e7 to 1e7, and the search for a geometry's
// bounds starts from it.
constexpr float kHuge = 1e7f;

// Depends on order: mixing a then b gives another value than b then a, so equal numbers in
// different fields don't cancel out.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}
uint64_t mixBytes(uint64_t h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = mix(h, w);
    }
    // The last 0 to 7 bytes, padded with zeros. The length goes into the top byte, so input that
    // ends in zero bytes differs from the same input without them.
    uint64_t tail = 0;
    std::memcpy(&tail, b + i, n - i);
    return mix(h, tail ^ (static_cast<uint64_t>(n) << 56));
}
// Fills only the low 32 bits; push puts the flip above them.
uint64_t colorBits(SDL_Color c) {
    return static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
           static_cast<uint64_t>(c.a) << 24;
}

SDL_FRect unite(const SDL_FRect& a, const SDL_FRect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
// An edge in common is not enough: spans 0-10 and 10-20 don't touch.
bool touches(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
float area(const SDL_FRect& r) {
    return std::max(r.w, 0.f) * std::max(r.h, 0.f);
}
// Takes two corners, not a corner and a size.
SDL_FRect grown(float x0, float y0, float x1, float y1) {
    return {x0 - kMargin, y0 - kMargin, x1 - x0 + 2 * kMargin, y1 - y0 + 2 * kMargin};
}

// Adds a rectangle to a short list, merging where that costs little.
void addDamage(std::vector<SDL_FRect>& out, SDL_FRect r, std::size_t maxRects) {
    if (r.w <= 0 || r.h <= 0) return;
    // A merge makes r bigger, so it may now meet entries already passed: the search starts over.
    // Each merge removes an entry, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            SDL_FRect u = unite(out[i], r);
            // Rectangles that touch merge at any cost; separate ones only if the union adds
            // little. Two 10 × 10 squares at x 0 and 12 have a union of 220 against a limit of 260
            // and merge; at x 0 and 20 it is 300, and they stay apart.
            if (touches(out[i], r) || area(u) <= 1.3f * (area(out[i]) + area(r))) {
                r = u;
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    out.push_back(r);
    // Past the limit everything collapses into one enclosing rectangle: more to redraw, but no
    // damage is lost.
    if (out.size() > maxRects) {
        SDL_FRect all = out[0];
        for (const SDL_FRect& o : out) all = unite(all, o);
        out.assign(1, all);
    }
}

constexpr float kCanvasW = 720, kCanvasH = 1280;

void copyWithinCanvas(SDL_Renderer* r, SDL_Texture* tex, const SDL_FRect& dst) {
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= kCanvasW && dst.y + dst.h <= kCanvasH) {
        SDL_RenderCopyF(r, tex, nullptr, &dst);
        return;
    }
    int tw = 0, th = 0;
    // Besides a failed query, this keeps zero sizes out of the divisions below.
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0 || dst.w <= 0 ||
        dst.h <= 0)
        return;
    // The texels that land on the canvas, widened to whole texels; the part of dst they fill.
    float kx = tw / dst.w, ky = th / dst.h;
    // A 100-texel-wide texture drawn 200 wide at x -50 has kx 0.5: sx0 is 25, sx1 is clamped from
    // 385 to 100, and the part starts at x 0 and is 150 wide.
    int sx0 = std::clamp(static_cast<int>(std::floor((0 - dst.x) * kx)), 0, tw);
    int sy0 = std::clamp(static_cast<int>(std::floor((0 - dst.y) * ky)), 0, th);
    int sx1 = std::clamp(static_cast<int>(std::ceil((kCanvasW - dst.x) * kx)), 0, tw);
    int sy1 = std::clamp(static_cast<int>(std::ceil((kCanvasH - dst.y) * ky)), 0, th);
    // The copy lies wholly off the canvas: both ends were clamped to the same texel.
    if (sx1 <= sx0 || sy1 <= sy0) return;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // Worked out from the whole texels, not from the canvas edge, so the scale stays that of the
    // full copy. The part may therefore start slightly outside the canvas.
    SDL_FRect part{dst.x + sx0 / kx, dst.y + sy0 / ky, src.w / kx, src.h / ky};
    SDL_RenderCopyF(r, tex, &src, &part);
}

} // namespace

// The vectors keep their capacity for the next recording. The old clip rectangle may stay, as it
// is not read while clipping is off.
void DrawList::reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clipped_ = false;
}

void DrawList::setClip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

// Vertices and indices must already be in the list's arrays, because the hash reads them there.
// The returned reference holds only until the next push.
DrawList::Command& DrawList::push(Command c) {
    c.clipped = clipped_;
    if (clipped_) {
        c.clip = clip_;
        float x0 = std::max(c.bounds.x, static_cast<float>(clip_.x));
        float y0 = std::max(c.bounds.y, static_cast<float>(clip_.y));
        float x1 = std::min(c.bounds.x + c.bounds.w, static_cast<float>(clip_.x + clip_.w));
        float y1 = std::min(c.bounds.y + c.bounds.h, static_cast<float>(clip_.y + clip_.h));
        // A clip that misses the command gives a size of zero, which addDamage ignores: bounds
        // 10-50 with a clip from 60 give x0 60, x1 50, width 0.
        c.bounds = {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
    }
    // Fields are hashed one by one, which leaves out padding. The vertex and index offsets are
    // left out too: they shift when an earlier command grows, though this one draws the same.
    uint64_t h = mix(static_cast<uint64_t>(c.kind), colorBits(c.color) | static_cast<uint64_t>(c.flip) << 32);
    // The texture counts by its address, not by its pixels.
    h = mix(h, reinterpret_cast<uintptr_t>(c.texture));
    h = mixBytes(h, &c.rect, sizeof c.rect);
    h = mixBytes(h, &c.angle, sizeof c.angle);
    if (c.clipped) h = mixBytes(h ^ 1, &c.clip, sizeof c.clip);
    if (c.vertexCount) h = mixBytes(h, vertices_.data() + c.firstVertex, c.vertexCount * sizeof(SDL_Vertex));
    if (c.indexCount) h = mixBytes(h, indices_.data() + c.firstIndex, c.indexCount * sizeof(int));
    c.hash = h;
    commands_.push_back(c);
    return commands_.back();
}

void DrawList::clear(SDL_Color c) {
    Command k;
    k.kind = Command::Kind::Clear;
    k.color = c;
    k.bounds = {-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
    bool was = clipped_;
    clipped_ = false; // a clear fills the whole target
    push(k);
    clipped_ = was;
}

void DrawList::fillRect(const SDL_FRect& r, SDL_Color c) {
    Command k;
    k.kind = Command::Kind::FillRect;
    k.color = c;
    k.rect = r;
    k.bounds = grown(r.x, r.y, r.x + r.w, r.y + r.h);
    push(k);
}

void DrawList::copy(SDL_Texture* tex, const SDL_FRect& dst, double angle, SDL_RendererFlip flip,
                    SDL_Color mod) {
    Command k;
    k.kind = Command::Kind::Copy;
    k.texture = tex;
    k.rect = dst;
    k.angle = angle;
    k.flip = static_cast<uint8_t>(flip);
    k.color = mod;
    float cx = dst.x + dst.w / 2, cy = dst.y + dst.h / 2, hw = dst.w / 2, hh = dst.h / 2;
    if (angle != 0) {
        double a = angle * M_PI / 180.0;
        float c = static_cast<float>(std::fabs(std::cos(a))), s = static_cast<float>(std::fabs(std::sin(a)));
        // Half extents of the upright box around the turned rectangle: 100 × 20 turned by 90
        // degrees goes from 50 and 10 to 10 and 50.
        float nw = c * hw + s * hh, nh = s * hw + c * hh;
        hw = nw;
        hh = nh;
    }
    k.bounds = grown(cx - hw, cy - hh, cx + hw, cy + hh);
    push(k);
}

void DrawList::geometry(SDL_Texture* tex, const SDL_Vertex* v, int vertexCount, const int* idx,
                        int indexCount, SDL_Color mod) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    Command k;
    k.kind = Command::Kind::Geometry;
    k.texture = tex;
    k.color = mod;
    // The offsets must be taken before the arrays grow below. The indices are stored unchanged,
    // counting from this command's own first vertex.
    k.firstVertex = static_cast<uint32_t>(vertices_.size());
    k.vertexCount = static_cast<uint32_t>(vertexCount);
    k.firstIndex = static_cast<uint32_t>(indices_.size());
    k.indexCount = static_cast<uint32_t>(indexCount);
    float x0 = kHuge, y0 = kHuge, x1 = -kHuge, y1 = -kHuge;
    for (int i = 0; i < vertexCount; ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    vertices_.insert(vertices_.end(), v, v + vertexCount);
    indices_.insert(indices_.end(), idx, idx + indexCount);
    k.bounds = grown(x0, y0, x1, y1);
    push(k);
}

bool DrawList::sameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size()) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].hash != other.commands_[i].hash) return false;
    return true;
}

// Strips the common start and end, then pairs the middle greedily in order. From A B C D to A C B
// D, C pairs up and B is damage twice, once as skipped in the old list and once as unmatched in
// the new; the two equal rectangles merge.
std::vector<SDL_FRect> DrawList::damageSince(const DrawList& before, std::size_t maxRects) const {
    // The commands both lists draw in the same order leave their pixels alone; everything
    // else (drawn by one list only, or out of order) is damage, where it was and where it is.
    const auto& now = commands_;
    const auto& old = before.commands_;
    std::size_t p = 0;
    while (p < now.size() && p < old.size() && now[p].hash == old[p].hash) ++p;
    // The tail stops at p, so no command counts for both ends: A A against A leaves one A as
    // damage.
    std::size_t qn = now.size(), qo = old.size();
    while (qn > p && qo > p && now[qn - 1].hash == old[qo - 1].hash) --qn, --qo;
    std::vector<SDL_FRect> out;
    if (p == qn && p == qo) return out;

    std::unordered_map<uint64_t, std::vector<std::size_t>> where;
    for (std::size_t j = p; j < qo; ++j) where[old[j].hash].push_back(j);
    // Per hash, how far its list of old positions is used up. It only moves forward because j
    // does, so repeated commands pair one to one.
    std::unordered_map<uint64_t, std::size_t> cursor;
    std::size_t j = p;
    for (std::size_t i = p; i < qn; ++i) {
        const Command& c = now[i];
        std::size_t match = qo;
        if (auto it = where.find(c.hash); it != where.end()) {
            std::size_t& k = cursor[c.hash];
            while (k < it->second.size() && it->second[k] < j) ++k;
            if (k < it->second.size()) match = it->second[k];
        }
        if (match == qo) {
            addDamage(out, c.bounds, maxRects);
            continue;
        }
        // Old commands jumped over to reach the match can't pair with later ones any more, so they
        // are damage.
        for (; j < match; ++j) addDamage(out, old[j].bounds, maxRects);
        j = match + 1;
    }
    for (; j < qo; ++j) addDamage(out, old[j].bounds, maxRects);
    return out;
}

void DrawList::play(SDL_Renderer* r, const SDL_FRect* only) const {
    // The clip in force on the renderer, so it is set only when it changes.
    bool curOn = false;
    SDL_Rect cur{};
    bool first = true;
    SDL_Rect limit{};
    if (only) {
        // Rounded outwards to whole pixels: x 10.5 with width 4 becomes 10 to 15.
        limit = {static_cast<int>(std::floor(only->x)), static_cast<int>(std::floor(only->y)), 0, 0};
        limit.w = static_cast<int>(std::ceil(only->x + only->w)) - limit.x;
        limit.h = static_cast<int>(std::ceil(only->y + only->h)) - limit.y;
    }
    auto applyClip = [&](bool on, const SDL_Rect& rc) {
        SDL_Rect want = rc;
        if (only) {
            if (on) {
                if (!SDL_IntersectRect(&rc, &limit, &want)) want = {limit.x, limit.y, 0, 0};
            } else {
                // With a limit, even unclipped commands need a clip, so clipping is on throughout.
                want = limit;
            }
            on = true;
        }
        // The renderer's clip on entry is unknown, so the first command sets it regardless.
        if (!first && on == curOn &&
            (!on || (want.x == cur.x && want.y == cur.y && want.w == cur.w && want.h == cur.h)))
            return;
        first = false;
        curOn = on;
        cur = want;
        SDL_RenderSetClipRect(r, on ? &cur : nullptr);
    };
    for (const Command& c : commands_) {
        if (only && c.kind != Command::Kind::Clear && !touches(c.bounds, *only)) continue;
        applyClip(c.clipped, c.clip);
        switch (c.kind) {
        case Command::Kind::Clear:
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            if (only) {
                // SDL_RenderClear ignores the clip and would wipe the whole target. The fill has
                // to replace pixels as a clear does, not blend with them; blending is then
                // switched back on for the commands that follow.
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_RenderFillRectF(r, only);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderClear(r);
            }
            break;
        case Command::Kind::FillRect:
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(r, &c.rect);
            break;
        case Command::Kind::Copy:
            // Colour and alpha mod stay on the texture after a draw, so they are set for every
            // copy.
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            // A plain copy cut to the canvas lets the software renderer scale only the part
            // inside the clip (a copy reaching past the target is scaled whole first).
            if (c.angle == 0 && c.flip == 0)
                copyWithinCanvas(r, c.texture, c.rect);
            else
                SDL_RenderCopyExF(r, c.texture, nullptr, &c.rect, c.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip));
            break;
        case Command::Kind::Geometry:
            if (c.texture) {
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
            }
            SDL_RenderGeometry(r, c.texture, vertices_.data() + c.firstVertex,
                               static_cast<int>(c.vertexCount), indices_.data() + c.firstIndex,
                               static_cast<int>(c.indexCount));
            break;
        }
    }
    // Leaves the renderer unclipped for whatever draws next.
    if (!first && curOn) SDL_RenderSetClipRect(r, nullptr);
}

} // namespace engine
