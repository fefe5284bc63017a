// The start page "menu": the logo, the next level's label, the play button "pagePlay", the
// lives and the gold, the tips of the next level; the loading screen covers it at first.
#include "bridge/cross_android_object.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "map/map_windows.h"
#include "play/button_handlers.h"
#include "play/tip_windows.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "scenes/app_scenes.h"
#include "scenes/build_map_windows.h"
#include "scenes/loading_screen.h"
#include "scenes/scene_frame.h"
#include "scenes/widgets.h"
#include "startup/ui_wait_script.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

// The page is put together first and the app state's behaviour comes after it: MenuStar is handed
// the logo, the level label and the loading screen's wait script, so each of them has to exist
// before its line.
void buildMenu(engine::Scene& s) {
    const SceneFrame frame = createSceneFrame(s);
    GameObject* appState = frame.appState;
    GameObject* music = frame.music;
    GameObject* camera = frame.camera;
    GameObject* canvas = s.create("Canvas");
    canvas->addComponent<ui::Canvas>(10);

    GameObject* page = image(s, "StartPage", canvas, {}, {720, 1280}, "bg_menu", Color::white(), true);
    GameObject* logo = image(s, "logoImage", page, {0, 300}, {648, 360}, "logo");
    // The box is 9:5 (648 by 360); art of another shape keeps its own proportions instead of being
    // stretched to it.
    logo->getComponent<ui::Image>()->preserveAspect = true;

    GameObject* levelPlate = image(s, "levelPlate", page, {0, -20}, {360, 84}, "panel_row");
    // The text stays empty here, since MenuStar gets the label below. A long text shrinks from 40
    // down to 24 at the least, 60 % of the size.
    ui::Text* level = label(s, "menuLevelText", levelPlate, {0, 0}, {320, 64}, "", 40);
    level->color = Color::rgba8(0x23, 0x30, 0x5E);

    GameObject* playBut =
        image(s, "pagePlay", page, {0, -200}, {400, 162}, "button_green", Color::white(), true);
    image(s, "pagePlayIcon", playBut, {0, 8}, {96, 96}, "icon_play");
    // The play and info buttons share this one behaviour. It sits on the play button, so if that
    // button goes, a click on the info button does nothing.
    auto* manager = playBut->addComponent<play::AnimationManager>();
    onClick(playBut, manager, &play::AnimationManager::Play);
    ui::Focus::startsWith(playBut);

    buildLivesDisplay(s, page, {-226, 590});
    buildGoldDisplay(s, page, {240, 590});
    // The tip of the next level, for the levels that have one.
    if (play::Tutorial::tipIndex(progress::readInt(progress::keys::maxLevel) + 1) >= 0) {
        // The level asked about is one past the stored maxLevel: with 4 stored, it is level 5. A
        // negative index leaves the button out.
        GameObject* info =
            image(s, "infoBut", page, {0, -400}, {96, 96}, "button_round_orange", Color::white(), true);
        image(s, "infoIcon", info, {0, 2}, {58, 58}, "icon_info");
        onClick(info, manager, &play::AnimationManager::Info);
    }
    buildTutorialWindow(s, canvas);

    addSceneAudio(frame);
    auto* holder = appState->addComponent<progress::MenuStar>();
    holder->logoImage = logo->getComponent<ui::Image>();
    holder->menuLevelText = level;
    camera->addComponent<engine::Camera>()->orthographicSize = 7.05f;
    page->addComponent<map::StartPageBack>();
    // Has to come before the next two lines, which pass it on to MenuStar and to the bridge.
    GameObject* loading = buildLoadingScreen(s);
    holder->wait = loading->getComponent<startup::UIWaitScript>();
    bridge::createBridge(s, canvas, loading);
    // addSceneAudio has put the source on this object; asked for any earlier, it would not be
    // found and no music would start.
    if (auto* m = music->getComponent<engine::AudioSource>()) m->play();
}

} // namespace scenes
