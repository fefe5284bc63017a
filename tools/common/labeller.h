#pragma once
// Text on an SDL surface for the developer tools' pictures (contact sheets, plots), drawn
// with FreeType from a system font; silently absent when no font is found.
#include <SDL.h>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace tools {

class Labeller {
  public:
    explicit Labeller(int px);
    ~Labeller();
    Labeller(const Labeller&) = delete;
    Labeller& operator=(const Labeller&) = delete;
    bool ok() const { return face_ != nullptr; }
    int width(const std::string& text);
    // Writes text with its baseline at y, centred on cx, in the colour (r, g, b).
    void draw(SDL_Surface* dst, const std::string& text, int cx, int y, Uint8 r, Uint8 g, Uint8 b);
    // The same, starting at x.
    void drawFrom(SDL_Surface* dst, const std::string& text, int x, int y, Uint8 r, Uint8 g, Uint8 b);

  private:
    FT_LibraryRec_* lib_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

} // namespace tools
