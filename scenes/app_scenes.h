#pragma once
// The start page "menu" (under its loading screen) and the level map "newMap".
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

void buildMenu(engine::Scene& scene);
void buildMap(engine::Scene& scene);

// The map's place of a level node on its page (canvas units, y up), for levels 1 to 12 of a page.
struct NodePlace {
    float x, y;
};
NodePlace nodePlace(int indexOnPage);

// The dump's "map" section in "newMap": {"page", "open": [levels], "window", "willGoId"};
// null elsewhere.
std::string mapReport();
// The dump's "app" section with the window open on top of the scene ("window": name or null).
std::string appReport();

} // namespace scenes
