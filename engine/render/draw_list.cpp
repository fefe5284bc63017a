/*
 * Records drawing as commands in canvas pixels, compares two recordings by hash, and plays one on
 * an SDL renderer in output pixels. Each drawing call fills a command with its bounds and hands it
 * to push, which applies the clip in force, hashes the command and appends it; repeat appends a
 * finished one as it stands. Geometry commands refer by offset to vertex and index arrays shared
 * by the whole list. damageSince matches the hashes of two lists to find the areas that differ,
 * and play redraws one such area or the whole output. The clip has to be set before the commands
 * it is meant for.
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
// Far beyond the 720 × 1280 canvas, so the bounds of a clear reach past every canvas edge;
// geometry also starts its minimum and maximum search from it.
constexpr float kHuge = 1e7f;

// Folds one value into a running hash. The result depends on the order of the calls, so the same
// fields mixed in another order give another hash.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 33);
}
// Hashes a block eight bytes at a time; memcpy reads the words without needing the block to be
// aligned.
uint64_t mixBytes(uint64_t h, const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, b + i, 8);
        h = mix(h, w);
    }
    // The leftover bytes are padded with zeros, so the length goes into the top byte: one zero
    // byte and two zero bytes would otherwise hash alike.
    uint64_t tail = 0;
    std::memcpy(&tail, b + i, n - i);
    return mix(h, tail ^ (static_cast<uint64_t>(n) << 56));
}
uint64_t colorBits(SDL_Color c) {
    return static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
           static_cast<uint64_t>(c.a) << 24;
}

SDL_FRect unite(const SDL_FRect& a, const SDL_FRect& b) {
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
bool touches(const SDL_FRect& a, const SDL_FRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// A negative side counts as zero, so two negative sides cannot multiply into a positive area.
float area(const SDL_FRect& r) {
    return std::max(r.w, 0.f) * std::max(r.h, 0.f);
}
// Takes edges, not a size: from 10 to 20 across gives x = 8 and w = 14 with the margin of 2 on
// both sides.
SDL_FRect grown(float x0, float y0, float x1, float y1) {
    return {x0 - kMargin, y0 - kMargin, x1 - x0 + 2 * kMargin, y1 - y0 + 2 * kMargin};
}

// Adds a rectangle to a short list, merging where that costs little.
void addDamage(std::vector<SDL_FRect>& out, SDL_FRect r, std::size_t maxRects) {
    if (r.w <= 0 || r.h <= 0) return;
    // A merge makes r larger, so it may now reach rectangles already passed over; the scan starts
    // again until none merges. It ends because every merge takes one rectangle out of the list.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            SDL_FRect u = unite(out[i], r);
            // Rectangles apart are joined when the union adds at most 30% to their areas. Two of
            // 10 × 10 with a gap of 2 make 220 against a limit of 260 and merge; with a gap of 8
            // they make 280 and stay apart.
            if (touches(out[i], r) || area(u) <= 1.3f * (area(out[i]) + area(r))) {
                r = u;
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    out.push_back(r);
    // Over the limit the whole list collapses into one rectangle around everything: more is
    // redrawn, but no damage is lost.
    if (out.size() > maxRects) {
        SDL_FRect all = out[0];
        for (const SDL_FRect& o : out) all = unite(all, o);
        out.assign(1, all);
    }
}

constexpr float kCanvasW = 720, kCanvasH = 1280;

// Rounds to the nearest pixel, halves away from zero. Callers round both edges and subtract,
// rather than rounding a width, so shapes that share an edge still meet.
int px(float v) {
    return static_cast<int>(std::lround(v));
}

// A scaled copy cut to the target: the software renderer then scales only the part that shows
// (a copy reaching past the target is scaled whole first).
void scaledWithinTarget(SDL_Renderer* r, SDL_Texture* tex, int tw, int th, const SDL_Rect& dst, int outW,
                        int outH) {
    if (dst.w <= 0 || dst.h <= 0) return;
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= outW && dst.y + dst.h <= outH) {
        SDL_RenderCopy(r, tex, nullptr, &dst);
        return;
    }
    // The texels that land on the target, widened to whole texels; the part of dst they fill.
    float kx = static_cast<float>(tw) / dst.w, ky = static_cast<float>(th) / dst.h;
    // kx and ky are texels per output pixel. With a 100 texel texture on dst.x = -50, dst.w = 200
    // and an output 100 wide, kx is 0.5, and texels 25 to 75 are the ones that show.
    int sx0 = std::clamp(static_cast<int>(std::floor((0 - dst.x) * kx)), 0, tw);
    int sy0 = std::clamp(static_cast<int>(std::floor((0 - dst.y) * ky)), 0, th);
    int sx1 = std::clamp(static_cast<int>(std::ceil((outW - dst.x) * kx)), 0, tw);
    int sy1 = std::clamp(static_cast<int>(std::ceil((outH - dst.y) * ky)), 0, th);
    // Nothing of dst lies on the target: both ends were clamped to the same texel.
    if (sx1 <= sx0 || sy1 <= sy0) return;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // Goes back from whole texels to output pixels, so the scale stays that of the full copy. In
    // the example above, x = -50 + 25 / 0.5 = 0 and w = 50 / 0.5 = 100. The part may stick out of
    // the target by a fraction of a texel, hence the float copy.
    SDL_FRect part{dst.x + sx0 / kx, dst.y + sy0 / ky, src.w / kx, src.h / ky};
    SDL_RenderCopyF(r, tex, &src, &part);
}

// Where a copy of the whole texture lands on the output for a place in output pixels: at the
// texture's own size when it was made for it (then it is copied without scaling).
bool unscaled(float fw, float fh, int tw, int th) {
    // The place is fractional while a texture has whole pixels, so about one pixel of difference
    // is allowed: a place 100.4 wide accepts a texture of 100 or 101.
    return std::fabs(fw - static_cast<float>(tw)) <= 1.01f && std::fabs(fh - static_cast<float>(th)) <= 1.01f;
}

// Draws the whole texture at a place given in output pixels, choosing between a copy at the
// texture's own size, a scaled one, and a turned or flipped one.
void copyAt(SDL_Renderer* r, SDL_Texture* tex, float fx, float fy, float fw, float fh, double angle, int flip,
            int outW, int outH) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
    SDL_Rect dst;
    // An unscaled copy keeps the texture's size and is centred in the place, which spreads the
    // rounding difference over both sides. Otherwise both edges are rounded and the texture is
    // stretched between them.
    if (unscaled(fw, fh, tw, th))
        dst = {px(fx + (fw - static_cast<float>(tw)) / 2), px(fy + (fh - static_cast<float>(th)) / 2), tw,
               th};
    else
        dst = {px(fx), px(fy), px(fx + fw) - px(fx), px(fy + fh) - px(fy)};
    if (angle == 0 && flip == 0) {
        scaledWithinTarget(r, tex, tw, th, dst, outW, outH);
    } else {
        // A null centre makes SDL turn the copy about the middle of the rectangle, which is also
        // what the bounds worked out in DrawList::copy assume.
        SDL_FRect f{static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                    static_cast<float>(dst.h)};
        SDL_RenderCopyExF(r, tex, nullptr, &f, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
}

// Two triangles that show a whole texture upright on an output rectangle, in one colour: a
// picture drawn as a quad, which is then a copy.
bool uprightQuad(const SDL_Vertex* v, int n, const int* idx, int ni, SDL_FRect& rect) {
    if (n != 4 || ni != 6) return false;
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    constexpr float kEps = 1e-3f;
    int corners = 0;
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = v[i];
        bool left = std::fabs(p.position.x - x0) < kEps, right = std::fabs(p.position.x - x1) < kEps;
        bool top = std::fabs(p.position.y - y0) < kEps, bottom = std::fabs(p.position.y - y1) < kEps;
        if ((!left && !right) || (!top && !bottom)) return false;
        // The texture coordinates must run from 0 to 1 along with the position; a mirrored quad,
        // or one that shows part of the texture, is left to the geometry path.
        if (std::fabs(p.tex_coord.x - (left ? 0.f : 1.f)) > kEps ||
            std::fabs(p.tex_coord.y - (top ? 0.f : 1.f)) > kEps)
            return false;
        const SDL_Color& c = p.color;
        if (c.r != v[0].color.r || c.g != v[0].color.g || c.b != v[0].color.b || c.a != v[0].color.a)
            return false;
        // One bit for each corner: top left 1, top right 2, bottom left 4, bottom right 8. Four
        // vertices on four different corners add up to 15; two on one corner leave a bit unset.
        corners |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
    }
    if (corners != 15) return false;
    // The two triangles cover the rectangle: they share one diagonal.
    auto diagonal = [&](int a, int b) {
        const SDL_FPoint &p = v[a].position, &q = v[b].position;
        return std::fabs(p.x - q.x) > kEps && std::fabs(p.y - q.y) > kEps;
    };
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (idx[i] == idx[j]) ++shared;
    // Indices 0 1 2 and 0 2 3 share vertices 0 and 2, which gives two equal pairs here.
    if (shared != 2) return false;
    for (int i = 0; i < 6; ++i)
        if (idx[i] < 0 || idx[i] > 3) return false;
    int a = -1, b = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 3; j < 6; ++j)
            if (idx[i] == idx[j]) (a < 0 ? a : b) = idx[i];
    // The shared vertices must differ in both x and y. Triangles that share a side of the
    // rectangle instead would overlap and leave a part of it bare.
    if (!diagonal(a, b)) return false;
    rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

// Multiplies two colour channels where 255 stands for one, rounding to nearest: 255 and 255 give
// 255, 128 and 128 give 64.
Uint8 times(Uint8 a, Uint8 b) {
    return static_cast<Uint8>((a * b + 127) / 255);
}

} // namespace

// Empties the list but keeps the vectors' storage for the next recording, and turns clipping off
// so that no clip carries over.
void DrawList::reset() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    clipped_ = false;
}

// The rectangle is copied, so the caller's may go away after the call.
void DrawList::setClip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    if (clip) clip_ = *clip;
}

// The one place where a new command gets its clip, final bounds and hash. Vertices and indices
// must already be in the shared arrays, as they are hashed from there. The reference returned
// holds only until the next command is appended.
DrawList::Command& DrawList::push(Command c) {
    c.clipped = clipped_;
    if (clipped_) {
        c.clip = clip_;
        // Cuts the bounds to the clip, so a change hidden by the clip causes no damage. Bounds
        // wholly outside it end with a zero width or height, which addDamage ignores.
        float x0 = std::max(c.bounds.x, static_cast<float>(clip_.x));
        float y0 = std::max(c.bounds.y, static_cast<float>(clip_.y));
        float x1 = std::min(c.bounds.x + c.bounds.w, static_cast<float>(clip_.x + clip_.w));
        float y1 = std::min(c.bounds.y + c.bounds.h, static_cast<float>(clip_.y + clip_.h));
        c.bounds = {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
    }
    // Fields are hashed one by one because the struct may contain padding with undefined bytes. A
    // texture counts by its address, not its pixels. Bounds are left out as they follow from the
    // rest, and offsets because equal geometry may sit elsewhere in the other list's arrays.
    uint64_t h = mix(static_cast<uint64_t>(c.kind), colorBits(c.color) | static_cast<uint64_t>(c.flip) << 32);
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

// Geometry cannot be repeated: its offsets point into the arrays of the list it was recorded in.
// The stored bounds and hash already include the clip, which is why the clip state has to match.
void DrawList::repeat(const Command& c) {
    SDL_assert(c.vertexCount == 0 && c.indexCount == 0 && c.clipped == clipped_);
    commands_.push_back(c);
}

void DrawList::clear(SDL_Color c) {
    Command k;
    k.kind = Command::Kind::Clear;
    k.color = c;
    k.bounds = {-kHuge, -kHuge, 2 * kHuge, 2 * kHuge};
    // Clipping is switched off just for this push and then put back, so the commands that follow
    // keep the clip the caller set.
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
    // The box around a turned rectangle. For 100 × 20 turned by 90 degrees, the half sizes 50 and
    // 10 become 10 and 50; absolute values make it hold for every quadrant and for negative
    // angles.
    if (angle != 0) {
        double a = angle * M_PI / 180.0;
        float c = static_cast<float>(std::fabs(std::cos(a))), s = static_cast<float>(std::fabs(std::sin(a)));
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
    // Offsets rather than pointers, since the vectors may move their storage as they grow. The
    // indices stay relative to this command's first vertex.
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
    // Has to come before push, which hashes the vertices and indices out of these arrays.
    vertices_.insert(vertices_.end(), v, v + vertexCount);
    indices_.insert(indices_.end(), idx, idx + indexCount);
    k.bounds = grown(x0, y0, x1, y1);
    push(k);
}

std::size_t DrawList::samePrefix(const DrawList& other) const {
    const std::size_t n = std::min(commands_.size(), other.commands_.size());
    std::size_t i = 0;
    while (i < n && commands_[i].hash == other.commands_[i].hash) ++i;
    return i;
}

// Equal hashes are taken to mean equal commands; lists of different length differ at once.
bool DrawList::sameAs(const DrawList& other) const {
    if (commands_.size() != other.commands_.size()) return false;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].hash != other.commands_[i].hash) return false;
    return true;
}

std::vector<SDL_FRect> DrawList::damageSince(const DrawList& before, std::size_t maxRects) const {
    // The commands both lists draw in the same order leave their pixels alone; everything
    // else (drawn by one list only, or out of order) is damage, where it was and where it is.
    const auto& now = commands_;
    const auto& old = before.commands_;
    // Trims what both lists share at the start and then at the end. From A B C D to A C D, p stops
    // at 1 and the end is trimmed back to C, which leaves only B of the old list as damage.
    std::size_t p = 0;
    while (p < now.size() && p < old.size() && now[p].hash == old[p].hash) ++p;
    std::size_t qn = now.size(), qo = old.size();
    while (qn > p && qo > p && now[qn - 1].hash == old[qo - 1].hash) --qn, --qo;
    std::vector<SDL_FRect> out;
    if (p == qn && p == qo) return out;

    // Maps a hash to its places in the old middle part, in rising order, so repeated identical
    // commands can be matched one to one.
    std::unordered_map<uint64_t, std::vector<std::size_t>> where;
    for (std::size_t j = p; j < qo; ++j) where[old[j].hash].push_back(j);
    std::unordered_map<uint64_t, std::size_t> cursor;
    // j is the first old command not yet accounted for. It only moves forward, so matched pairs
    // keep the same order in both lists, and the cursors never need to step back.
    std::size_t j = p;
    for (std::size_t i = p; i < qn; ++i) {
        const Command& c = now[i];
        // qo stands for no match. From B C to C B, C matches at place 1 and B is passed over as
        // damage; then B finds no place left and is damage again where it is now. Matching
        // greedily can miss a longer common order, which only adds damage.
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
        // Old commands passed over on the way to the match are gone or out of order, so the places
        // where they were need redrawing.
        for (; j < match; ++j) addDamage(out, old[j].bounds, maxRects);
        j = match + 1;
    }
    for (; j < qo; ++j) addDamage(out, old[j].bounds, maxRects);
    return out;
}

// Rounds outwards so that partly covered pixels count: at scale 1.5 without an offset, canvas 1 to
// 3 is 1.5 to 4.5 on the output and becomes pixels 1 to 5.
SDL_Rect DrawList::outputRect(const SDL_FRect& c, const OutputMapping& m) {
    int x0 = static_cast<int>(std::floor(m.toX(c.x))), y0 = static_cast<int>(std::floor(m.toY(c.y)));
    int x1 = static_cast<int>(std::ceil(m.toX(c.x + c.w))),
        y1 = static_cast<int>(std::ceil(m.toY(c.y + c.h)));
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void DrawList::play(SDL_Renderer* r, const OutputMapping& m, const SDL_FRect* only, const Kept* kept,
                    std::size_t end) const {
    // The clip in force on the renderer, so it is set only when it changes.
    bool curOn = false;
    SDL_Rect cur{};
    bool first = true;
    SDL_Rect limit{};
    if (only) limit = outputRect(*only, m);
    // Nothing but the clear reaches the letterbox's bars around the canvas.
    const SDL_Rect canvas = outputRect({0, 0, kCanvasW, kCanvasH}, m);
    // limit is the output area this call may draw in: the canvas, or the part of it that the asked
    // area covers. With no overlap it has zero size.
    if (only) {
        SDL_Rect both{};
        limit = SDL_IntersectRect(&limit, &canvas, &both) ? both : SDL_Rect{canvas.x, canvas.y, 0, 0};
    } else {
        limit = canvas;
    }
    auto applyClip = [&](bool on, const SDL_Rect& canvasClip) {
        SDL_Rect want = limit;
        if (on) {
            SDL_Rect c = outputRect({static_cast<float>(canvasClip.x), static_cast<float>(canvasClip.y),
                                     static_cast<float>(canvasClip.w), static_cast<float>(canvasClip.h)},
                                    m);
            SDL_Rect both{};
            want = SDL_IntersectRect(&c, &limit, &both) ? both : SDL_Rect{limit.x, limit.y, 0, 0};
        }
        // A command without a clip of its own is still held to limit, so the renderer's clip is on
        // from the first command played. SDL_RenderClear ignores the clip, which is how a full
        // play also paints the bars.
        on = true;
        if (!first && on == curOn &&
            (!on || (want.x == cur.x && want.y == cur.y && want.w == cur.w && want.h == cur.h)))
            return;
        first = false;
        curOn = on;
        cur = want;
        SDL_RenderSetClipRect(r, on ? &cur : nullptr);
    };
    std::size_t from = 0;
    if (kept && kept->texture && kept->count > 0) {
        // The kept layer holds the clear too: the whole output, or the area being drawn.
        from = std::min(kept->count, commands_.size());
        // The texture has the output's size, so source and destination are the same rectangle and
        // no pixel is scaled. This runs before the first applyClip and counts on the renderer
        // arriving without a clip.
        if (only) {
            if (limit.w > 0 && limit.h > 0) SDL_RenderCopy(r, kept->texture, &limit, &limit);
        } else {
            SDL_RenderCopy(r, kept->texture, nullptr, nullptr);
        }
    }
    end = std::min(end, commands_.size());
    for (std::size_t i = from; i < end; ++i) {
        const Command& c = commands_[i];
        // The order of the remaining commands is kept, so overlapping shapes blend as in a full
        // play. The bounds include the margin, so a shape that only bleeds into the area is drawn
        // too.
        if (only && c.kind != Command::Kind::Clear && !touches(c.bounds, *only)) continue;
        applyClip(c.clipped, c.clip);
        switch (c.kind) {
        case Command::Kind::Clear:
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            // SDL_RenderClear would wipe the whole target, so an area is filled instead, with
            // blending off to replace the old pixels whatever the colour's alpha. Blending is then
            // turned back on for the fills that follow.
            if (only) {
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(r, &limit);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderClear(r);
            }
            break;
        case Command::Kind::FillRect: {
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            // At scale 1.5 the canvas spans 0 to 1 and 1 to 2 get the edges 0, 2 and 3: widths of
            // 2 and 1, with no gap or overlap.
            float x0 = m.toX(c.rect.x), y0 = m.toY(c.rect.y);
            float x1 = m.toX(c.rect.x + c.rect.w), y1 = m.toY(c.rect.y + c.rect.h);
            SDL_Rect dst{px(x0), px(y0), px(x1) - px(x0), px(y1) - px(y0)};
            if (dst.w > 0 && dst.h > 0) SDL_RenderFillRect(r, &dst);
            break;
        }
        case Command::Kind::Copy:
            // The colour and alpha mods are state of the texture, which other commands may share,
            // so they are set before every copy.
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            copyAt(r, c.texture, m.toX(c.rect.x), m.toY(c.rect.y), c.rect.w * m.scale, c.rect.h * m.scale,
                   c.angle, c.flip, m.width, m.height);
            break;
        case Command::Kind::Geometry: {
            // Maps a copy, so the recorded vertices stay in canvas pixels for hashing and for
            // later plays. mapped_ is shared by all calls, so one list must not be played from two
            // threads at once.
            mapped_.assign(vertices_.begin() + c.firstVertex,
                           vertices_.begin() + c.firstVertex + c.vertexCount);
            for (SDL_Vertex& v : mapped_) v.position = {m.toX(v.position.x), m.toY(v.position.y)};
            const int* idx = indices_.data() + c.firstIndex;
            SDL_FRect quad{};
            if (c.texture && uprightQuad(mapped_.data(), static_cast<int>(c.vertexCount), idx,
                                         static_cast<int>(c.indexCount), quad)) {
                // A copy has one colour, so the quad's common vertex colour is multiplied by the
                // command's to give the same tint.
                const SDL_Color& v = mapped_[0].color;
                SDL_SetTextureColorMod(c.texture, times(v.r, c.color.r), times(v.g, c.color.g),
                                       times(v.b, c.color.b));
                SDL_SetTextureAlphaMod(c.texture, times(v.a, c.color.a));
                copyAt(r, c.texture, quad.x, quad.y, quad.w, quad.h, 0, 0, m.width, m.height);
                break;
            }
            if (c.texture) {
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
            }
            SDL_RenderGeometry(r, c.texture, mapped_.data(), static_cast<int>(c.vertexCount), idx,
                               static_cast<int>(c.indexCount));
            break;
        }
        }
    }
    // Leaves the renderer without a clip for whatever draws on it next.
    if (!first && curOn) SDL_RenderSetClipRect(r, nullptr);
}

} // namespace engine
