#pragma once
// What a frame draws, as a list of commands in canvas pixels (720 × 1280, y down). The world
// and the UI record into it; the renderer compares it with the list of the frame before and
// plays on the SDL renderer only what changed: nothing when the frame is the same, the
// changed areas when the target keeps its pixels between frames, else the whole list.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/output.h"

namespace engine {

class DrawList {
  public:
    struct Command {
        enum class Kind : uint8_t { Clear, FillRect, Copy, Geometry } kind = Kind::Clear;
        uint8_t flip = 0;
        bool clipped = false;
        SDL_Color color{255, 255, 255, 255}; // clear or fill colour, or the texture's colour mod
        SDL_Texture* texture = nullptr;
        SDL_FRect rect{}; // FillRect and Copy: where
        double angle = 0; // Copy: degrees clockwise about the rect's centre
        SDL_Rect clip{};  // while clipped
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        SDL_FRect bounds{}; // the canvas pixels it can touch (clip included)
        uint64_t hash = 0;  // of everything above but the bounds and the vertex offsets
    };

    void reset();
    // Drawing state for the commands that follow; null turns clipping off.
    void setClip(const SDL_Rect* clip);
    void clear(SDL_Color c);
    void fillRect(const SDL_FRect& r, SDL_Color c);
    void copy(SDL_Texture* tex, const SDL_FRect& dst, double angle, SDL_RendererFlip flip, SDL_Color mod);
    // Triangles, textured or not; vertex colours carry the tint.
    void geometry(SDL_Texture* tex, const SDL_Vertex* v, int vertexCount, const int* idx, int indexCount,
                  SDL_Color mod = {255, 255, 255, 255});

    // A copy or fill recorded before, with the same clip as now, pushed again as it was (its
    // hash is not worked out again).
    void repeat(const Command& c);

    const std::vector<Command>& commands() const { return commands_; }
    bool sameAs(const DrawList& other) const;
    // Canvas rectangles where this list draws something other than `before` does: every pixel
    // outside them comes out the same from both lists. At most `maxRects` rectangles.
    std::vector<SDL_FRect> damageSince(const DrawList& before, std::size_t maxRects = 6) const;

    // Plays the list; with `only`, just the commands that touch it, clipped to it (the clear
    // becomes a fill of that rectangle). The renderer draws in output pixels (no scale of its
    // own): `out` maps the canvas onto them, and a copy whose texture has the size it lands at
    // is copied pixel for pixel.
    // With `kept`, the list's first `count` commands are not played: their pixels are copied
    // from a texture of the output's size that holds them drawn (see Renderer: the kept layer).
    struct Kept {
        SDL_Texture* texture = nullptr;
        std::size_t count = 0;
    };
    // `end` plays only the commands before it (how the kept layer is drawn).
    void play(SDL_Renderer* r, const OutputMapping& out, const SDL_FRect* only = nullptr,
              const Kept* kept = nullptr, std::size_t end = SIZE_MAX) const;
    // How many commands from the start the two lists have the same.
    std::size_t samePrefix(const DrawList& other) const;
    // The output pixels a canvas rectangle touches.
    static SDL_Rect outputRect(const SDL_FRect& canvas, const OutputMapping& out);

  private:
    Command& push(Command c);
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    mutable std::vector<SDL_Vertex> mapped_; // vertices in output pixels, while playing
    bool clipped_ = false;
    SDL_Rect clip_{};
};

} // namespace engine
