// Rasterises the application icon (SVG) into the PNG sizes of the hicolor icon theme:
//   quillory-render-icon ICON.svg OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/quillory.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Renders the SVG afresh at each requested size, so small icons are not scaled from a larger
// bitmap. Returns 2 for too few arguments, 1 if setup or at least one size fails, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: quillory-render-icon ICON.svg OUT_DIR SIZE...\n");
        return 2;
    }
    // Set before SDL starts, so that a build machine without a display will do.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "quillory-render-icon: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
        SDL_Surface* s = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
        // The SVG loader leaves the stream open, so it is closed here whether or not loading
        // worked.
        if (in) SDL_RWclose(in);
        std::filesystem::path dir =
            std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size));
        std::filesystem::create_directories(dir);
        std::string out = (dir / "quillory.png").string();
        if (!s || IMG_SavePNG(s, out.c_str()) != 0) {
            std::fprintf(stderr, "quillory-render-icon: %s at %d pixels: %s\n", argv[1], size,
                         IMG_GetError());
            // A failed size is remembered and the loop goes on to the remaining ones.
            rc = 1;
        }
        if (s) SDL_FreeSurface(s);
    }
    IMG_Quit();
    SDL_Quit();
    return rc;
}
