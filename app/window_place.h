#pragma once
// The window's size, position and full-screen state, kept between runs in the player's
// configuration folder ($XDG_CONFIG_HOME/quillory/window.ini, ~/.config/quillory/window.ini),
// or beside the settings of a profile named on the command line (DIR/window.ini):
//
//   # Quillory 2021: the window's place, kept between runs
//   width=450
//   height=800
//   x=120
//   y=40
//   fullscreen=0
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

union SDL_Event;

namespace app {

struct WindowPlace {
    int width = 450, height = 800;
    std::optional<int> x, y; // none: where the desktop puts a new window
    bool fullscreen = false;
};

// The file: in the profile folder when one is named (--profile DIR), else in the player's
// configuration folder; nothing when the player has no home folder.
std::optional<std::filesystem::path> windowPlaceFile(const std::optional<std::string>& profile);

// A string is the one-line reason the text is not a window's place ("line 3: …").
std::variant<WindowPlace, std::string> parseWindowPlace(const std::string& text);
std::string writeWindowPlace(const WindowPlace& place);

// Keeps the open window's place while the game runs: what the file said at the start (a
// damaged file is one line on standard error and the defaults), the windowed size and
// position as the player moves and resizes the window, and full screen; save() writes it.
class WindowPlaceKeeper {
  public:
    explicit WindowPlaceKeeper(std::filesystem::path file);
    ~WindowPlaceKeeper();
    const WindowPlace& place() const { return place_; }
    // Puts the open window where the file said (a position off every display is left out) and
    // starts following it.
    void apply();
    // False, with a line on standard error, when the file cannot be written.
    bool save();

  private:
    static int onEvent(void* self, SDL_Event* ev);
    std::filesystem::path file_;
    WindowPlace place_;
    bool watching_ = false;
};

} // namespace app
