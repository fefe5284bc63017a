#pragma once
// A fresh engine with the UI installed and one screen canvas named "Canvas".
#include "engine/core/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace test {

class UiFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ui::Ui::install();
        canvasObj = scene().create("Canvas");
        canvas = canvasObj->addComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        engine::ui::Ui::uninstall();
        EngineFixture::TearDown();
    }
    // A UI object with a plain image that takes taps.
    engine::GameObject* panel(const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                              engine::Vec2 size, engine::Color c = engine::Color::white()) {
        engine::GameObject* o =
            engine::ui::createUiObject(scene(), name, parent ? parent : canvasObj, pos, size);
        o->addComponent<engine::ui::Image>("", c);
        return o;
    }
    // Screen point of a canvas point (canvas: centre origin, y up).
    static engine::Vec2 screen(engine::Vec2 canvasPoint) {
        return {canvasPoint.x + 360, 640 - canvasPoint.y};
    }
    void press(engine::Vec2 s) {
        engine::Input::push({engine::PointerEvent::Kind::Down, s});
        step();
    }
    void moveTo(engine::Vec2 s) {
        engine::Input::push({engine::PointerEvent::Kind::Move, s});
        step();
    }
    void release(engine::Vec2 s) {
        engine::Input::push({engine::PointerEvent::Kind::Up, s});
        step();
    }
    void tap(engine::Vec2 s) {
        press(s);
        release(s);
    }
    engine::GameObject* canvasObj = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

} // namespace test
