/*
 * Reads, follows and writes the place of the game's window. windowPlaceFile picks the path,
 * parseWindowPlace and writeWindowPlace turn the file's text into a WindowPlace and back, and
 * WindowPlaceKeeper holds the current one. The keeper reads the file when constructed, apply()
 * needs the window to exist and starts an event watch that updates place_, and save() takes a last
 * reading from the window, if it is still there, before writing.
 */
#include "app/window_place.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/report.h"
#include "engine/core/resources.h"
#include "engine/render/render.h"

namespace app {
namespace {

// The sizes --window takes.
constexpr int kMinWidth = 90, kMinHeight = 160, kMaxSide = 16384;
// Positions may be negative, as on a display left of the main one; the limit is 1048576 pixels
// either way.
constexpr int kMaxPosition = 1 << 20;

// Null while there is no renderer, so each caller tests the result before using it.
SDL_Window* gameWindow() {
    SDL_Renderer* r = engine::Renderer::sdl();
    return r ? SDL_RenderGetWindow(r) : nullptr;
}

} // namespace

std::optional<std::filesystem::path> windowPlaceFile(const std::optional<std::string>& profile) {
    namespace fs = std::filesystem;
    if (profile) return fs::path(*profile) / "window.ini";
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "quillory" / "window.ini";
    // Reached when XDG_CONFIG_HOME is unset, empty or relative; HOME has to pass the same tests.
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute())
        return fs::path(home) / ".config" / "quillory" / "window.ini";
    return std::nullopt;
}

// Stops at the first bad line and returns its reason; a key given twice keeps its last value.
std::variant<WindowPlace, std::string> parseWindowPlace(const std::string& text) {
    WindowPlace p;
    bool width = false, height = false;
    std::istringstream in(text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        // getline cuts at the line feed only, so a file with Windows line ends leaves a carriage
        // return that would spoil the number.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto eq = line.find('=');
        std::string where = "line " + std::to_string(n) + ": ";
        if (eq == std::string::npos) return where + "not KEY=VALUE: " + engine::quoteInput(line);
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        int v = 0;
        // The number has to fill the whole value: "450px" stops early, and a leading space, a plus
        // sign or a number too big for int fails as well. This runs before the key is looked at,
        // so an unknown key needs a whole number too.
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc{} || ptr != value.data() + value.size() || value.empty())
            return where + engine::quoteInput(key) + " is not a whole number: " + engine::quoteInput(value);
        if (key == "width" || key == "height") {
            int lo = key == "width" ? kMinWidth : kMinHeight;
            if (v < lo || v > kMaxSide)
                return where + key + " is out of " + std::to_string(lo) + " to " + std::to_string(kMaxSide);
            (key == "width" ? p.width : p.height) = v;
            (key == "width" ? width : height) = true;
        } else if (key == "x" || key == "y") {
            if (v < -kMaxPosition || v > kMaxPosition) return where + key + " is out of range";
            (key == "x" ? p.x : p.y) = v;
        } else if (key == "fullscreen") {
            if (v != 0 && v != 1) return where + "fullscreen is 0 or 1";
            p.fullscreen = v == 1;
        }
        // Other keys are a later version's: left alone.
    }
    // The struct has default sizes, so only these flags tell a missing width or height from one
    // that was given. fullscreen may be missing and stays off.
    if (!width || !height) return std::string("no width and height");
    if (p.x.has_value() != p.y.has_value()) return std::string("a position needs both x and y");
    return p;
}

// Writes x and y together or not at all, since parseWindowPlace refuses one without the other.
std::string writeWindowPlace(const WindowPlace& p) {
    std::string s = "# Quillory 2021: the window's place, kept between runs\n";
    s += "width=" + std::to_string(p.width) + "\nheight=" + std::to_string(p.height) + "\n";
    if (p.x && p.y) s += "x=" + std::to_string(*p.x) + "\ny=" + std::to_string(*p.y) + "\n";
    s += std::string("fullscreen=") + (p.fullscreen ? "1" : "0") + "\n";
    return s;
}

// A missing file is no error: place_ keeps its defaults and nothing is printed. An unreadable file
// takes the same path as a damaged one.
WindowPlaceKeeper::WindowPlaceKeeper(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    auto text = engine::readFile(file_);
    auto parsed = text ? parseWindowPlace(*text) : std::variant<WindowPlace, std::string>("cannot be read");
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(
            stderr,
            "quillory: the window's place in %s is damaged (%s); the window opens at its default size\n",
            engine::quoteInput(file_.string()).c_str(), err->c_str());
        return;
    }
    place_ = std::get<WindowPlace>(parsed);
}

// SDL holds a raw pointer to this keeper, so the watch has to go before the object does.
WindowPlaceKeeper::~WindowPlaceKeeper() {
    if (watching_) SDL_DelEventWatch(&WindowPlaceKeeper::onEvent, this);
}

// Does nothing without a window, not even start the watch. Call it once per keeper: every call
// adds a watch and the destructor removes one.
void WindowPlaceKeeper::apply() {
    SDL_Window* w = gameWindow();
    if (!w) return;
    if (place_.x && place_.y) {
        // Only where some display shows the window's top part (a screen unplugged since).
        SDL_Rect at{*place_.x, *place_.y, std::min(place_.width, 100), 40}, display{}, seen{};
        // The test strip is at most 100 by 40 pixels at the saved corner. With a single 1920 by
        // 1080 display at the origin, x=1900 still overlaps it by 20 pixels and is used, while
        // x=2000 is dropped.
        bool shown = false;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
            if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&at, &display, &seen))
                shown = true;
        if (shown)
            SDL_SetWindowPosition(w, *place_.x, *place_.y);
        else
            place_.x = place_.y = std::nullopt;
    }
    // The renderer offers a toggle here, so the current state is checked first; otherwise a window
    // already in full screen would leave it.
    if (place_.fullscreen && !engine::Renderer::fullscreen()) engine::Renderer::toggleFullscreen();
    SDL_AddEventWatch(&WindowPlaceKeeper::onEvent, this);
    watching_ = true;
}

// Static because SDL takes a plain function; self is the keeper given to SDL_AddEventWatch. SDL
// ignores what a watch returns, so the 1 has no effect on the event.
int WindowPlaceKeeper::onEvent(void* self, SDL_Event* ev) {
    auto* k = static_cast<WindowPlaceKeeper*>(self);
    SDL_Window* w = gameWindow();
    if (ev->type != SDL_WINDOWEVENT || !w || ev->window.windowID != SDL_GetWindowID(w)) return 1;
    k->place_.fullscreen = engine::Renderer::fullscreen();
    if (k->place_.fullscreen) return 1; // the windowed place stays what it was
    if (ev->window.event == SDL_WINDOWEVENT_MOVED) {
        k->place_.x = ev->window.data1;
        k->place_.y = ev->window.data2;
    } else if (ev->window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // Clamped to the limits the parser enforces, so a saved size can be read back: a height of
        // 100 is kept as 160.
        k->place_.width = std::clamp(ev->window.data1, kMinWidth, kMaxSide);
        k->place_.height = std::clamp(ev->window.data2, kMinHeight, kMaxSide);
    }
    return 1;
}

bool WindowPlaceKeeper::save() {
    namespace fs = std::filesystem;
    // Without a window, what the file and the events left in place_ is written. In full screen the
    // size and position are not read, so the last windowed ones stay.
    if (SDL_Window* w = gameWindow()) {
        place_.fullscreen = engine::Renderer::fullscreen();
        if (!place_.fullscreen) {
            int x = 0, y = 0;
            SDL_GetWindowPosition(w, &x, &y);
            place_.x = x;
            place_.y = y;
            SDL_GetWindowSize(w, &place_.width, &place_.height);
            place_.width = std::clamp(place_.width, kMinWidth, kMaxSide);
            place_.height = std::clamp(place_.height, kMinHeight, kMaxSide);
        }
    }
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the real one, so a failed
    // write leaves the previous file as it was.
    fs::path tmp = file_;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << writeWindowPlace(place_);
        out.close();
        // Tested after close(), which flushes the buffer, so a full disk noticed only then still
        // counts as a failure.
        if (!out.fail()) {
            fs::rename(tmp, file_, ec);
            if (!ec) return true;
        }
    }
    // Reached when the write or the rename failed; the leftover temporary file is removed and the
    // outcome of that is not checked.
    fs::remove(tmp, ec);
    std::fprintf(stderr, "quillory: cannot keep the window's place in %s\n",
                 engine::quoteInput(file_.string()).c_str());
    return false;
}

} // namespace app
