#include "field/remain_line.h"

#include "engine/core/scene.h"
#include "engine/render/render.h"

namespace field {

void RemainLine::start() {
    if (engine::Camera* cam = engine::Camera::main()) {
        if (cam->orthographicSize == 5.f)
            transform().setPosition({0, 5.8f, 0});
        else if (cam->orthographicSize == 6.f)
            transform().setPosition({0, 6.7f, 0});
    }
    float y = transform().position().y;
    points[0] = {-kHalfWidth, y, 0};
    points[1] = {kHalfWidth, y, 0};
    // The drawn line: a thin bar between the two points, on a child so that the object
    // itself stays where it is.
    engine::GameObject* bar = gameObject().findChild("Line");
    if (!bar) bar = gameObject().scene().create("Line", &gameObject());
    bar->transform().setPosition({(points[0].x + points[1].x) / 2, y, 0});
    auto* line = bar->getComponent<engine::ShapeRenderer>();
    if (!line) line = bar->addComponent<engine::ShapeRenderer>();
    line->kind = engine::ShapeRenderer::Kind::Rect;
    line->size = {points[1].x - points[0].x, thickness};
    line->color = color;
}

} // namespace field
