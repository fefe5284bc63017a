#include "bridge/loading_script.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace bridge {

namespace {
// Turns the spinner while the overlay is up; on the real clock, since a video may pause the
// game's time.
struct Spin : engine::Behaviour {
    void update() override {
        auto& t = gameObject().transform();
        t.setLocalRotation(static_cast<float>(std::fmod(-engine::Time::realtime * 300.0, 360.0)));
    }
};
} // namespace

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
    spinner->addComponent<Spin>();
    cover->addComponent<LoadingScript>();
    cover->setActive(false);
    return cover;
}

} // namespace bridge
