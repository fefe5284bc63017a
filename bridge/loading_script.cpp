#include "bridge/loading_script.h"

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace bridge {

void LoadingScript::starLoading() {
    gameObject().setActive(true);
}

void LoadingScript::stopLoading() {
    gameObject().setActive(false);
}

engine::GameObject* createVideoOverlay(engine::Scene& scene, engine::GameObject* canvas) {
    using namespace engine;
    GameObject* cover = ui::createUiObject(scene, "UIWait", canvas, {0, 0}, {720, 1280});
    cover->addComponent<ui::Image>("", Color{0, 0, 0, 0.55f});
    GameObject* spinner = ui::createUiObject(scene, "spinner", cover, {0, 0}, {120, 120});
    spinner->addComponent<ui::Image>("spinner")->raycastTarget = false;
    cover->addComponent<LoadingScript>();
    cover->setActive(false);
    return cover;
}

} // namespace bridge
