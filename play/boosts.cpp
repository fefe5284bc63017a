// The boosts at work in the level: the five more moves, the colour and fire balls put into
// the launcher, and the swap of the loaded and the next ball.
#include "play/mainscript.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/sound.h"
#include "play/game_play.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using namespace field;
using engine::GameObject;
using engine::Vec3;

void mainscript::applyBoost(progress::BoostType type) {
    if (type == progress::BoostType::FiveBallsBoost) {
        LevelData::setLimitAmount(LevelData::LimitAmount() + 5);
        return;
    }
    Grid* cat = catapult();
    if (ball* b = ball::of(cat ? cat->Busy() : nullptr))
        b->SetBoost(type);
    else
        engine::Log::warn("a {} was used with no ball in the launcher", progress::boostKey(type));
}

// ---- The swap ----

void mainscript::ChangeBoost() {
    using progress::MenuStar;
    if (GamePlay::GameStatus() != GameState::Playing) return;
    if (MenuStar::guideShowL2 && MenuStar::guideShowL2Step != 1) return;
    Grid* cat = catapult();
    Grid* second = boxSecond ? boxSecond->getComponent<Grid>() : nullptr;
    GameObject* loaded = cat ? cat->Busy() : nullptr;
    GameObject* next = second ? second->Busy() : nullptr;
    ball* lb = ball::of(loaded);
    ball* nb = ball::of(next);
    // Two balls at rest in the launcher are needed; a ball already fired is not swapped.
    if (!lb || !nb || lb->setTarget || lb->launched || nb->setTarget || nb->launched) return;
    Sound::play(engine::clips::swish(0));
    Grid::waitForAnim = true;
    lb->newBall = false;
    nb->newBall = false;
    // Moves still running (a ball on its way into the launcher, an earlier swap) give way:
    // their arrival must not make a ball fireable in the wrong box.
    lb->stopAnimation();
    nb->stopAnimation();
    engine::Tween::cancelAll(loaded);
    engine::Tween::cancelAll(next);
    Vec3 loadedAt = boxCatapult->transform().position();
    Vec3 nextAt = boxSecond->transform().position();
    engine::Ref<GameObject> arriving(next);
    engine::Tween::move(next, {loadedAt.x, loadedAt.y, 0}, 0.3f)
        .ease(engine::Ease::Linear)
        .onComplete([arriving] {
            if (GameObject* o = arriving.get())
                if (auto* b = o->getComponent<bouncer>()) b->newBall();
        });
    engine::Tween::move(loaded, {nextAt.x, nextAt.y, 0}, 0.3f).ease(engine::Ease::Linear);
    cat->busy = next;
    second->busy = loaded;
    MenuStar::guideShowL2Step = 2;
    guideAnimation();
}

} // namespace play
