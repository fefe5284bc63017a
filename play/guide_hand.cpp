// The guide's hand on levels 1 and 2: where it stands, how it moves, when it goes.
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/tween/tween.h"
#include "play/mainscript.h"
#include "progress/menu_star.h"

namespace play {

using engine::GameObject;
using engine::Vec3;

void mainscript::hideHand() {
    if (GameObject* hand = guideGester.get()) {
        engine::Tween::cancelAll(hand);
        hand->transform().setLocalScale({1, 1});
        hand->setActive(false);
    }
}

void mainscript::guideAnimation() {
    using progress::MenuStar;
    GameObject* hand = guideGester.get();
    if (!hand) return;
    if (currentLevel == 1) {
        if (!MenuStar::guideShowL1) return;
        // A quadratic curve from (-200, -200) over (0, 0) to (200, -200), swept back and forth.
        // The path runs from where the hand stands, so it is put on the curve's first point
        // first: the hand never passes through the canvas's centre on its way back.
        const Vec3 from{-200, -200, 0}, over{0, 0, 0}, to{200, -200, 0};
        std::vector<Vec3> points;
        for (int i = 1; i <= 20; ++i) {
            float t = static_cast<float>(i) / 20;
            float u = 1 - t;
            points.push_back(from * (u * u) + over * (2 * u * t) + to * (t * t));
        }
        engine::Tween::cancelAll(hand);
        hand->transform().setLocalPosition(from);
        hand->setActive(true);
        engine::Tween::moveAlong(hand, std::move(points), 1.4f, true)
            .ease(engine::Ease::Linear)
            .loop(engine::LoopMode::PingPong);
    } else if (currentLevel == 2) {
        if (!MenuStar::guideShowL2) {
            hideHand();
            return;
        }
        int step = MenuStar::guideShowL2Step;
        if (step == 2 || step == 4 || step == 6) {
            hideHand();
        } else if (step == 1 || step == 3 || step == 5) {
            Vec3 at = step == 1 ? Vec3{280, -400, 0} : step == 3 ? Vec3{150, -500, 0} : Vec3{300, -500, 0};
            engine::Tween::cancelAll(hand);
            hand->transform().setLocalPosition(at);
            hand->transform().setLocalScale({1, 1});
            hand->setActive(true);
            engine::Tween::scale(hand, {1.3f, 1.3f}, 1)
                .ease(engine::Ease::Linear)
                .loop(engine::LoopMode::PingPong);
        }
    }
}

void mainscript::stopGuideAnimation() {
    progress::MenuStar::guideShowL2 = false;
    guideAnimation();
}

} // namespace play
