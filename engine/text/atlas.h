#pragma once
// The glyph atlas: rasterised clusters (one or more glyphs drawn together) packed into
// pages of white-with-coverage pixels. Pages are SDL surfaces; a texture per page is made
// lazily for whichever SDL renderer draws them and refreshed when the page has grown.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine::text {

struct Face;

// A glyph of a cluster, offset from the cluster's pen position in 1/64 raster pixels (y up).
struct ClusterGlyph {
    uint32_t glyph = 0;
    int32_t x = 0, y = 0;
};

struct AtlasEntry {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0; // pixels on the page
    int left = 0, top = 0;          // bitmap corner from the pen position: right, and up
    bool empty = true;              // nothing to draw (a blank glyph)
};

class GlyphAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static GlyphAtlas& get();

    // The cluster at a pixel size (1/64 pixels); null when every page is full (clear()
    // and build again).
    const AtlasEntry* cluster(const Face& face, int32_t pixelSize64, std::span<const ClusterGlyph> glyphs);

    int pageCount() const { return static_cast<int>(pages_.size()); }
    SDL_Surface* surface(int page) const;
    // The page as a texture of the renderer, made or refreshed as needed.
    SDL_Texture* texture(SDL_Renderer* renderer, int page);
    // The renderer is about to be destroyed (SDL frees its textures with it).
    void forgetRenderer(SDL_Renderer* renderer);
    // Destroys the textures made for the renderer (it stays alive).
    void releaseTextures(SDL_Renderer* renderer);

    // Texture coordinates of a white texel, the same on every page (solid quads).
    Vec2 whiteUv() const { return {2.f / kPageSize, 2.f / kPageSize}; }
    // Grows whenever the atlas is cleared; meshes of an older generation must be rebuilt.
    uint64_t generation() const { return generation_; }
    // Drops every entry and page. The textures of the dropped pages live on until the next
    // beginFrame(): a frame being recorded may already hold quads on them.
    void clear();
    // A new frame is being drawn: textures of pages dropped before it are destroyed.
    void beginFrame();
    // Pixels held by the pages (the textures made of them hold as much again per renderer).
    std::size_t bytes() const { return pages_.size() * std::size_t{kPageSize} * kPageSize * 4; }
    int maxPages = 4;
    std::size_t entryCount() const { return entries_.size(); }

    ~GlyphAtlas();

  private:
    GlyphAtlas() = default;
    struct Shelf {
        int y, h, x;
    };
    struct Page {
        SDL_Surface* surface = nullptr;
        std::vector<Shelf> shelves;
        int nextY = 0;
        uint64_t version = 0;
    };
    struct Tex {
        SDL_Texture* texture = nullptr;
        uint64_t version = 0;
    };
    bool place(int w, int h, int& page, int& x, int& y);
    bool addPage();

    std::vector<std::unique_ptr<Page>> pages_;
    std::unordered_map<std::string, AtlasEntry> entries_;
    std::map<SDL_Renderer*, std::vector<Tex>> textures_;
    std::map<SDL_Renderer*, std::vector<SDL_Texture*>> retired_;
    uint64_t generation_ = 1;
};

} // namespace engine::text
