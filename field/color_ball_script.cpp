/*
 * Keeps a ball's colour value, picture and tag together, redraws the colour from the level's
 * shared colour table, and removes loose balls. A random change goes through the colour overload,
 * so it updates the tag too; the index overload changes no tag.
 */
#include "field/color_ball_script.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/render/render.h"
#include "field/ball.h"
#include "field/level_control.h"

namespace field {

void ColorBallScript::SetColor(BallColor c) {
    mainColor = c;
    std::string picture = "ball_" + std::string(colorName(c));
    // A colour whose picture is not in the list keeps the old picture and tag.
    for (const std::string& s : sprites) {
        if (s != picture) continue;
        if (auto* r = gameObject().getComponent<engine::SpriteRenderer>()) r->setSprite(s);
        gameObject().setTag(std::string(colorName(c)));
    }
}

void ColorBallScript::SetColor(int n) {
    mainColor = static_cast<BallColor>(n);
    if (n < 0 || n >= static_cast<int>(sprites.size())) return;
    if (auto* r = gameObject().getComponent<engine::SpriteRenderer>())
        r->setSprite(sprites[static_cast<std::size_t>(n)]);
}

void ColorBallScript::ChangeRandomColor() {
    if (LevelControl* control = LevelControl::Current) control->GetColorsInGame();
    auto& table = LevelControl::colorsDict;
    if (!table.empty())
        SetColor(table[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(table.size())))]);
    if (ball* b = ball::of(&gameObject())) b->stopAnimation();
}

void ColorBallScript::update() {
    // A ball that still has a parent stays, however low it is.
    if (!transform().parent() && transform().position().y <= -16) engine::destroy(&gameObject());
}

} // namespace field
