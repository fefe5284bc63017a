// The level map "newMap": 25 pages of 12 nodes on a horizontal scroll view, a path of stepping
// stones from node to node, the top bar with the back button, the lives and the gold, the page
// number, and the info, energy and rating windows.
#include <fmt/format.h>

#include <cmath>

#include "bridge/cross_android_object.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "map/map_windows.h"
#include "map/new_map.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "rewards/window_support.h"
#include "scenes/app_scenes.h"
#include "scenes/build_map_windows.h"
#include "scenes/build_reward_windows.h"
#include "scenes/palette.h"
#include "scenes/scene_frame.h"
#include "scenes/widgets.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// 25 pages of 12 nodes make levels 1 to 300. The map loop and the scroller both take their page
// count from here.
constexpr int kPages = 25;
constexpr int kNodesPerPage = 12;
constexpr float kPageWidth = 720;

// A winding path up the page, from the lower left.
constexpr NodePlace kPlaces[kNodesPerPage] = {{-210, -450}, {0, -420},    {210, -390}, {210, -180},
                                              {0, -150},    {-210, -120}, {-210, 90},  {0, 120},
                                              {210, 150},   {210, 360},   {0, 390},    {-210, 420}};

// Builds one level's node at its place on the page and ties it to a NewMapNode, which gets the
// level number, the open picture and the three stars. The level is counted over the whole map, not
// within the page.
GameObject* buildNode(engine::Scene& s, GameObject* pageObj, int level, NodePlace at, int nextLevel) {
    const std::string n = std::to_string(level);
    // The ring is 150 wide around a node of 104, so 23 show on each side. Once nextLevel passes
    // 300 no node matches, and neither the ring nor the starting focus is set.
    if (level == nextLevel) {
        GameObject* ring = image(s, "nextRing", pageObj, {at.x, at.y}, {150, 150}, "node_ring");
        (void)ring;
    }
    GameObject* node =
        image(s, "node" + n, pageObj, {at.x, at.y}, {104, 104}, "node_locked", Color::white(), true);
    // The open picture has the same size as the locked one and covers it. The number and the star
    // slots are its children, so switching this one object off hides them as well and leaves the
    // locked look.
    GameObject* light = image(s, "guankaLight", node, {}, {104, 104}, "node_open");
    // Levels of three digits get the smaller size so that they fit the 80 wide box.
    ui::Text* number = label(s, "num", light, {0, 2}, {80, 56}, n, level >= 100 ? 32 : 40);
    number->color = Color::white();
    auto* mapNode = node->addComponent<map::NewMapNode>();
    mapNode->guankaID = level;
    mapNode->guankaLight = light;
    // Pointers to the component's own fields, so the loop can fill the three stars by index.
    engine::Ref<GameObject>* lights[3] = {&mapNode->star1Light, &mapNode->star2Light, &mapNode->star3Light};
    for (int i = 0; i < 3; ++i) {
        // The stars form a low arch: (-34, 56), (0, 64) and (34, 56).
        Vec2 p{-34.f + 34.f * i, i == 1 ? 64.f : 56.f};
        GameObject* slot = image(s, "starSlot" + std::to_string(i + 1), light, p, {34, 34}, "star_empty");
        // The lit star lies on its empty slot and starts hidden, so a star not yet won shows the
        // empty picture.
        GameObject* star = image(s, "star" + std::to_string(i + 1) + "Light", slot, {}, {34, 34}, "star");
        star->setActive(false);
        *lights[i] = star;
    }
    // Locked nodes get the handler too, so mapNodeClick is also reached for levels that are not
    // open.
    onClick(node, mapNode, &map::NewMapNode::mapNodeClick);
    if (level == nextLevel) ui::Focus::startsWith(node);
    return node;
}

// Two stepping stones between each pair of nodes, and one on to the next page.
void buildPath(engine::Scene& s, GameObject* pageObj) {
    for (int i = 0; i + 1 < kNodesPerPage; ++i) {
        NodePlace a = kPlaces[i], b = kPlaces[i + 1];
        for (int k = 1; k <= 2; ++k) {
            // The stones stand at one third and two thirds of the way. From (-210, -450) to (0,
            // -420) that is (-140, -440) and (-70, -430).
            float t = static_cast<float>(k) / 3;
            image(s, "step", pageObj, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, {40, 24}, "map_step");
        }
    }
}

} // namespace

NodePlace nodePlace(int indexOnPage) {
    // Out-of-range indexes are pulled to the nearest end: -1 gives the first place and 12 the
    // last.
    return kPlaces[std::clamp(indexOnPage, 0, kNodesPerPage - 1)];
}

void buildMap(engine::Scene& s) {
    const SceneFrame frame = createSceneFrame(s);
    GameObject* appState = frame.appState;
    GameObject* music = frame.music;
    GameObject* camera = frame.camera;
    GameObject* canvas = s.create("Canvas");
    canvas->addComponent<ui::Canvas>(10);
    GameObject* mapMain = s.create("NewMapMain");

    // The pages.
    GameObject* view = ui::createUiObject(s, "mapScroll", canvas, {}, {720, 1280});
    view->addComponent<ui::RectMask>();
    image(s, "mapTouch", view, {}, {720, 1280}, "", Color{0, 0, 0, 0}, true); // a drag anywhere turns pages
    GameObject* content = ui::createUiObject(s, "mapContent", view, {}, {kPageWidth, 1280});
    // The stored value is read once while the map is built, so the ring and the focus do not move
    // until the scene is built again.
    const int nextLevel = progress::readInt(progress::keys::maxLevel) + 1;
    // Page p is placed 720 * (p - 1) along the content, so page 1 is at 0 and page 25 at 17280.
    // Levels run on across pages: on page 3 the node with i = 4 is 2 * 12 + 4 + 1 = 29.
    for (int p = 1; p <= kPages; ++p) {
        GameObject* pageObj = image(s, "page" + std::to_string(p), content, {kPageWidth * (p - 1), 0},
                                    {kPageWidth, 1280}, "bg_map");
        buildPath(s, pageObj);
        for (int i = 0; i < kNodesPerPage; ++i)
            buildNode(s, pageObj, (p - 1) * kNodesPerPage + i + 1, kPlaces[i], nextLevel);
    }

    // The top bar and the page number.
    GameObject* bar = image(s, "mapTopBar", canvas, {0, 590}, {720, 100}, "", kBar, true);
    GameObject* back =
        image(s, "mapBack", bar, {-300, 0}, {84, 84}, "button_round_blue", Color::white(), true);
    image(s, "mapBackIcon", back, {0, 2}, {50, 50}, "icon_back");
    auto* backBut = back->addComponent<map::NewMapBut>();
    onClick(back, backBut, &map::NewMapBut::clickAction);
    buildLivesDisplay(s, bar, {-100, 0});
    buildGoldDisplay(s, bar, {210, 0});
    // The money balance, shown while the money economy is on.
    // The player's currency comes from the scene's currency pictures; there is no wallet here.
    buildCurrencyPictures(s);
    buildBalanceDisplay(s, canvas, 0, 505, nullptr, nullptr);
    GameObject* pagePlate = image(s, "mapPage", canvas, {0, -600}, {170, 54}, "", kBar);
    ui::Text* pageText = label(s, "mapPageText", pagePlate, {}, {150, 44}, "", 28);

    GameObject* info = buildInfoWindow(s, canvas, false);
    GameObject* energy = buildEnergyWindow(s, canvas);
    GameObject* rating = buildRatingWindow(s, canvas);

    // Behaviours, in start-up order.
    addSceneAudio(frame);
    appState->addComponent<progress::MenuStar>();
    camera->addComponent<engine::Camera>()->orthographicSize = 7.05f;
    // The windows must exist before this point, since the map's main behaviour is given them here.
    auto* main = mapMain->addComponent<map::NewMapMain>();
    main->readyToPlay = info;
    main->physicalLess = energy;
    main->scoreView = rating;
    auto* scrollView = view->addComponent<ui::ScrollView>();
    scrollView->content = content->getComponent<ui::RectTransform>();
    scrollView->horizontal = true;
    scrollView->vertical = false;
    auto* scroller = view->addComponent<map::NewMapScroll>();
    scroller->scrollRect = scrollView;
    scroller->scrollAllPage = kPages;
    // Must match the step the pages were laid out with, or a turn would stop between two pages.
    scroller->pageWidth = kPageWidth;
    scroller->pageText = pageText;
    bridge::createBridge(s, canvas);
    if (auto* m = music->getComponent<engine::AudioSource>()) m->play();
}

// Describes the map as JSON, or gives the word null outside "newMap". The open levels are listed
// in the order of the scene's objects, and the page stays 1 if no scroller is found.
std::string mapReport() {
    if (!engine::Engine::get().hasActiveScene() || engine::currentScene().name() != "newMap") return "null";
    engine::Scene& s = engine::currentScene();
    int page = 1;
    std::string open;
    for (auto& o : s.objects()) {
        if (o->pendingDestroy()) continue;
        if (auto* scroller = o->getComponent<map::NewMapScroll>()) page = scroller->scrollPage;
        if (auto* node = o->getComponent<map::NewMapNode>(); node && node->open())
            open += (open.empty() ? "" : ", ") + std::to_string(node->guankaID);
    }
    std::string window = map::openWindowName();
    return fmt::format("{{\"page\": {}, \"open\": [{}], \"window\": {}, \"willGoId\": {}}}", page, open,
                       window.empty() ? std::string("null") : engine::jsonString(window),
                       map::NewMapMain::willGoId);
}

// Puts the name of the open map window into the report made by the reward windows. The text is cut
// and joined, not parsed, so it relies on "window" being followed by "reward"; if either key is
// not found the report is returned unchanged.
std::string appReport() {
    // The reward windows keep their own figures; the window on top is named here for every scene.
    std::string app = rewards::appReportWithWindows();
    std::string window = map::openWindowName();
    if (window.empty()) return app;
    const std::string key = "\"window\": ";
    std::size_t at = app.find(key);
    if (at == std::string::npos) return app;
    // From here to the comma before "reward" lies the old value, whatever its length. With a
    // window called info, "window": null, "reward" becomes "window": "info", "reward".
    at += key.size();
    std::size_t end = app.find(", \"reward\"", at);
    if (end == std::string::npos) return app;
    return app.substr(0, at) + engine::jsonString(window) + app.substr(end);
}

} // namespace scenes
