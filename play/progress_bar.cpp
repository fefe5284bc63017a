/*
 * Fills the score bar from the controller's progress and lights a star mark for each star won.
 * start() takes the slider's own maximum as the bar's full width. From then on update() works once
 * per frame: it waits until the field has a loaded level, moves the marks if the thresholds
 * changed, then sets the fill and the mark pictures.
 */
#include "play/progress_bar.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "field/creator_ball.h"
#include "field/level_data.h"
#include "play/mainscript.h"

namespace play {

using field::LevelData;

void ProgressBarScript::start() {
    Instance = this;
    if (!slider) slider = gameObject().getComponent<engine::ui::Slider>();
    if (engine::ui::Slider* s = slider.get()) {
        maxWidth = s->maxValue;
        s->setValue(0);
    } else {
        engine::Log::warn("the score bar \"{}\" has no slider", gameObject().name());
    }
    placeStars();
}

void ProgressBarScript::onDestroy() {
    // A bar that started later has already taken Instance over, and destroying the older one must
    // not clear it.
    if (Instance == this) Instance = nullptr;
}

void ProgressBarScript::placeStars() {
    std::array<int32_t, 3> thresholds{LevelData::star1, LevelData::star2, LevelData::star3};
    // placedFor_ starts at -1, so the first real thresholds get through; later frames with the
    // same thresholds stop here.
    if (thresholds == placedFor_) return;
    placedFor_ = thresholds;
    if (LevelData::star3 <= 0) return; // no level loaded, or one without stars: nothing to mark
    auto* bar = gameObject().getComponent<engine::ui::RectTransform>();
    float w = bar ? bar->size().x : 0;
    float x0 = transform().localPosition().x;
    const engine::Ref<engine::GameObject>* marks[] = {&star1Position, &star2Position, &star3Position};
    for (std::size_t i = 0; i < 3; ++i) {
        engine::GameObject* mark = marks[i]->get();
        if (!mark) continue;
        float t = static_cast<float>(thresholds[i]) / static_cast<float>(LevelData::star3);
        engine::Vec3 p = mark->transform().localPosition();
        // With a bar 400 wide at x 0 and thresholds 100, 200 and 400, t is 0.25, 0.5 and 1, and
        // the marks land at -120, -40 and 120.
        mark->transform().setLocalPosition({x0 - w / 2 + w * t * 0.8f, p.y, 0});
    }
}

void ProgressBarScript::UpdateDisplay(float x) {
    if (engine::ui::Slider* s = slider.get()) s->setValue(std::min(maxWidth * x, maxWidth));
}

void ProgressBarScript::update() {
    play::mainscript* ms = play::mainscript::Instance;
    field::creatorBall* creator = field::creatorBall::Instance;
    if (!creator || !creator->loaded) return; // the figures of no level
    placeStars();
    if (ms) UpdateDisplay(ms->progress);
    int32_t won = ms ? ms->stars : 0;
    const engine::Ref<engine::GameObject>* marks[] = {&star1Position, &star2Position, &star3Position};
    for (int i = 0; i < 3; ++i)
        if (engine::GameObject* mark = marks[i]->get())
            if (auto* image = mark->getComponent<engine::ui::Image>())
                image->setSprite(won > i ? starWon : starToWin);
}

} // namespace play
