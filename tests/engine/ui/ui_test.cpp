/*
 * Checks UI layout, pointer routing and text meshes by comparing exact pixel positions and event
 * counts. The numbers rest on a 720 by 1280 screen: canvas positions start at its centre with y
 * up, while screen positions start at the top left with y down, so canvas (0, 0) is screen (360,
 * 640). Simulated touches go to the topmost object under the pointer and from there to its
 * components, and the game's own input sees a press only when no UI object took it. Effects that
 * take time, such as button scaling and label rebuilds, show up only after the test steps frames.
 */
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

using UiTest = test::UiFixture;

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndTheLocalPosition) {
    GameObject* box = createUiObject(scene(), "Box", canvasObj, {280, -400}, {100, 50});
    auto* rt = box->getComponent<RectTransform>();
    // With default anchors the position counts from the parent's centre, so it equals the local
    // position. On screen y flips: 360 + 280 = 640 and 640 + 400 = 1040.
    EXPECT_EQ(box->transform().localPosition().xy(), (Vec2{280, -400}));
    EXPECT_EQ(rt->screenCenter(), (Vec2{640, 1040}));

    // Top-left anchored, pivot at its own top-left corner.
    GameObject* corner = createUiObject(scene(), "Corner", canvasObj, {}, {200, 100});
    auto* c = corner->getComponent<RectTransform>();
    c->setAnchors({0, 1}, {0, 1});
    c->setPivot({0, 1});
    c->setAnchoredPosition({20, -30});
    // The canvas's top-left corner is (-360, 640) from its centre, and adding the anchored (20,
    // -30) gives (-340, 610).
    EXPECT_EQ(corner->transform().localPosition().xy(), (Vec2{-340, 610}));
    // Local (0, 0) is the pivot, here the top-left corner itself, so this reads the inset from the
    // screen's corner.
    EXPECT_EQ(c->localToScreen({0, 0}), (Vec2{20, 30}));
    // Moving the object (as a tween does) moves its anchored position with it.
    corner->transform().setLocalPosition({-300, 600, 0});
    // The anchor stays at (-360, 640), so the anchored position is worked back from the new place:
    // -300 + 360 = 60 and 600 - 640 = -40.
    EXPECT_EQ(c->anchoredPosition(), (Vec2{60, -40}));

    // Stretched over the parent with insets.
    GameObject* fill = createUiObject(scene(), "Fill", box);
    auto* f = fill->getComponent<RectTransform>();
    f->setAnchors({0, 0}, {1, 1});
    f->setOffsets({5, 5}, {-5, -5});
    // With stretched anchors the size comes from the parent less the insets: 100 - 10 by 50 - 10.
    EXPECT_EQ(f->size(), (Vec2{90, 40}));
    EXPECT_EQ(f->screenCenter(), (Vec2{640, 1040}));

    // Scaled and turned parents carry their children; screen and local agree both ways.
    box->transform().setLocalScale({2, 2});
    box->transform().setLocalRotation(90);
    // Ten pixels left of the centre is (-10, 0). Undoing the quarter turn gives (0, 10), and
    // undoing the scale of 2 gives (0, 5).
    auto local = f->screenToLocal({640 - 10, 1040});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 0, 1e-3);
    EXPECT_NEAR(local->y, 5, 1e-3);
}

TEST_F(UiTest, WorldCanvasIsSeenThroughTheCamera) {
    GameObject* cam = scene().create("Main Camera");
    cam->addComponent<Camera>()->orthographicSize = 10; // 64 pixels a unit
    GameObject* pots = scene().create("CanvasPots");
    auto* c = pots->addComponent<Canvas>();
    c->mode = Canvas::Mode::World;
    c->size = {400, 200};
    pots->transform().setPosition({1, 2, 0});
    pots->transform().setLocalScale({0.01f, 0.01f});
    GameObject* label = panel("Score", pots, {100, 0}, {50, 50});
    // The label's 100 canvas units shrink to 1 world unit, and the canvas itself sits at (1, 2),
    // so the label is at world (2, 2). At 64 pixels a unit that is 128 pixels right of and above
    // the screen's centre.
    Vec2 at = label->getComponent<RectTransform>()->screenCenter();
    EXPECT_NEAR(at.x, 360 + 128, 1e-2);
    EXPECT_NEAR(at.y, 640 - 128, 1e-2);
    // The label is 50 * 0.01 * 64 = 32 pixels wide, so it reaches 16 pixels to each side: 10 hits
    // and 40 misses.
    EXPECT_EQ(Ui::raycast({360 + 128 + 10, 640 - 128}), label);
    EXPECT_EQ(Ui::raycast({360 + 128 + 40, 640 - 128}), nullptr);
}

TEST_F(UiTest, APanelOnTopTakesThePressFromTheButtonUnderIt) {
    GameObject* btnObj = panel("Play", nullptr, {0, 0}, {200, 80});
    auto* btn = btnObj->addComponent<Button>();
    int clicks = 0;
    btn->onClick.add([&] { ++clicks; });

    // A later sibling draws on top.
    GameObject* window = panel("Window", nullptr, {0, 0}, {600, 600}, Color::rgba8(0, 0, 0, 180));
    // The window has no button of its own, yet being on top is enough to swallow the press.
    tap(screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Input::pointerUp()); // nor does the game see it

    window->setActive(false);
    tap(screen({0, 0}));
    EXPECT_EQ(clicks, 1);

    // A canvas with a higher sorting order is on top whatever the creation order.
    GameObject* overlay = scene().create("Overlay");
    overlay->addComponent<Canvas>(5);
    // Fully transparent, yet it still blocks: hit testing goes by the rectangle, not by what can
    // be seen.
    panel("Blocker", overlay, {0, 0}, {720, 1280}, Color::rgba8(0, 0, 0, 0));
    // The order is read again at each tap: 10 beats the overlay's 5 and the click gets through,
    // then 0 loses to it.
    canvas->sortingOrder = 10;
    tap(screen({0, 0}));
    EXPECT_EQ(clicks, 2);
    canvas->sortingOrder = 0;
    tap(screen({0, 0}));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, PressesOutsideTheUiReachTheGame) {
    panel("Play", nullptr, {0, 0}, {200, 80})->addComponent<Button>();
    // The button covers only 40 units above and below the centre, so a press at 300 misses it.
    press(screen({0, 300}));
    EXPECT_TRUE(Input::pointerDown());
    release(screen({0, 300}));
    EXPECT_TRUE(Input::pointerUp());
    // A label does not take taps unless asked.
    GameObject* label = createUiObject(scene(), "Label", canvasObj, {0, 300}, {400, 80});
    label->addComponent<Text>("Level 12");
    press(screen({0, 300}));
    EXPECT_TRUE(Input::pointerDown());
    release(screen({0, 300}));
    EXPECT_EQ(Ui::raycast(screen({0, 300})), nullptr);
}

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverItAndInteractable) {
    GameObject* o = panel("Retry", nullptr, {0, 0}, {200, 80});
    auto* btn = o->addComponent<Button>();
    int clicks = 0, presses = 0;
    btn->onClick.add([&] { ++clicks; });
    btn->onPress.add([&] { ++presses; });

    press(screen({0, 0}));
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(btn->pressed());
    // The press scale is eased in over several frames, hence the steps before the comparison, and
    // again before the scale is back at 1.
    steps(10);
    EXPECT_NEAR(o->transform().localScale().x, btn->pressScale, 1e-4);
    release(screen({0, 300})); // slid off before letting go
    EXPECT_EQ(clicks, 0);
    steps(10);
    EXPECT_EQ(o->transform().localScale(), (Vec2{1, 1}));

    btn->interactable = false;
    tap(screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Input::pointerUp()); // still the UI's press

    btn->interactable = true;
    // Near the corner but still inside, as the button reaches 100 sideways and 40 up and down.
    tap(screen({90, 30}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HidingAPressedButtonRestoresItsScale) {
    GameObject* o = panel("Receive", nullptr, {0, 0}, {200, 80});
    // A scale other than 1 shows that the button returns to the scale it had before the press, not
    // to a fixed one.
    o->transform().setLocalScale({1.5f, 1.5f});
    o->addComponent<Button>();
    press(screen({0, 0}));
    steps(5);
    o->setActive(false);
    EXPECT_EQ(o->transform().localScale(), (Vec2{1.5f, 1.5f}));
    release(screen({0, 0}));
}

// Like the map's page scroller: a behaviour on the scroll view's object that hears its drags.
class PageListener : public Component, public PointerHandler {
  public:
    // A mask of the events this component wants. It shares the object with the scroll view, and
    // both must hear the same drag.
    unsigned pointerEvents() const override { return Drag; }
    void onBeginDrag(PointerEventData&) override { ++begins; }
    void onEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, ends = 0;
};

TEST_F(UiTest, ScrollViewReportsDragBeginAndEndWithTheContentPosition) {
    GameObject* view = createUiObject(scene(), "Scroll", canvasObj, {}, {720, 1280});
    view->addComponent<Image>("", Color::rgba8(0, 0, 0, 0));
    auto* sv = view->addComponent<ScrollView>();
    auto* listener = view->addComponent<PageListener>();
    GameObject* content = createUiObject(scene(), "Content", view, {}, {720 * 3, 1280});
    sv->content = content->getComponent<RectTransform>();
    GameObject* node = panel("Node", content, {0, 0}, {120, 120});
    int clicks = 0;
    node->addComponent<Button>()->onClick.add([&] { ++clicks; });

    std::vector<Vec2> begins, ends;
    sv->onDragBegin.add([&](Vec2 p) { begins.push_back(p); });
    sv->onDragEnd.add([&](Vec2 p) { ends.push_back(p); });

    // The press lands on the node's button first, and the movement then turns it into a drag of
    // the view around it.
    press(screen({0, 0}));
    moveTo(screen({-60, 0}));
    EXPECT_TRUE(sv->dragging());
    ASSERT_EQ(begins.size(), 1u);
    // The begin event carries the position from before the first movement is applied, while the
    // content has already moved by the full 60.
    EXPECT_EQ(begins[0], (Vec2{0, 0}));
    EXPECT_EQ(sv->contentPosition(), (Vec2{-60, 0}));
    moveTo(screen({-160, 25})); // the content follows the finger, only sideways
    EXPECT_EQ(sv->contentPosition(), (Vec2{-160, 0}));
    EXPECT_EQ(content->transform().localPosition().x, -160);
    release(screen({-160, 25}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], (Vec2{-160, 0}));
    EXPECT_FALSE(sv->dragging());
    EXPECT_EQ(clicks, 0); // the drag took the press from the node
    EXPECT_EQ(listener->begins, 1);
    EXPECT_EQ(listener->ends, 1);

    // Without inertia the content stays where it was let go; a tap still clicks the node.
    steps(5);
    EXPECT_EQ(sv->contentPosition(), (Vec2{-160, 0}));
    // The node moved with its content, so it is now found at -160. A tap without movement starts
    // no drag, so the begin count stays at 1.
    tap(screen({-160, 0}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins.size(), 1u);
}

TEST_F(UiTest, ClampedScrollViewKeepsTheContentOverTheView) {
    GameObject* view = createUiObject(scene(), "Scroll", canvasObj, {}, {400, 400});
    view->addComponent<Image>();
    auto* sv = view->addComponent<ScrollView>();
    sv->movement = ScrollView::Movement::Clamped;
    GameObject* content = createUiObject(scene(), "Content", view, {}, {1000, 400});
    auto* crt = content->getComponent<RectTransform>();
    // Anchor and pivot both at the left edge make position 0 mean that the left edges of content
    // and view line up.
    crt->setAnchors({0, 0.5f}, {0, 0.5f});
    crt->setPivot({0, 0.5f});
    crt->setAnchoredPosition({0, 0});
    sv->content = crt;
    press(screen({0, 0}));
    moveTo(screen({150, 0})); // past the left end
    EXPECT_EQ(sv->contentPosition(), (Vec2{0, 0}));
    moveTo(screen({-900, 0})); // past the right end
    // The content is 1000 wide and the view 400, so the allowed range is -600 to 0. Going further
    // would uncover the view's right side.
    EXPECT_EQ(sv->contentPosition(), (Vec2{-600, 0}));
    release(screen({-900, 0}));
}

TEST_F(UiTest, SliderFillFollowsTheValue) {
    GameObject* bar = panel("Slider", nullptr, {0, 0}, {400, 40});
    auto* slider = bar->addComponent<Slider>();
    GameObject* fill = panel("Fill", bar, {}, {0, 40}, Color::rgba8(0, 200, 0));
    slider->fillRect = fill->getComponent<RectTransform>();
    slider->maxValue = 200;
    std::vector<float> heard;
    slider->onValueChanged.add([&](float v) { heard.push_back(v); });
    slider->setValue(50);
    auto* f = fill->getComponent<RectTransform>();
    // 50 of 200 is a quarter of the bar's 400 units.
    EXPECT_EQ(f->size(), (Vec2{100, 40}));
    // The fill's pivot sits on the bar's left edge, 360 - 200 = 160, so it grows to the right
    // only.
    EXPECT_EQ(f->localToScreen({0, 0}), (Vec2{160, 640}));
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 200);
    EXPECT_EQ(f->size().x, 400);
    // Listeners get the clamped value, 200, not the 500 that was asked for.
    EXPECT_EQ(heard, (std::vector<float>{50, 200}));
    // A progress bar does not take the finger.
    tap(screen({-150, 0}));
    EXPECT_EQ(slider->value(), 200);
    slider->interactable = true;
    // 100 units from the bar's left end is a quarter of its width, so the value becomes about 50.
    tap(screen({-100, 0}));
    EXPECT_NEAR(slider->value(), 50, 0.5);
}

TEST_F(UiTest, TapByNameFindsTheActiveObject) {
    GameObject* win = createUiObject(scene(), "readyToPlay", canvasObj, {100, 200}, {400, 400});
    GameObject* play = panel("Play", win, {0, -100}, {150, 60});
    auto at = Input::locateByName("Play");
    ASSERT_TRUE(at.has_value());
    // The child's offset adds to the window's position: (100, 200) + (0, -100).
    EXPECT_EQ(*at, screen({100, 100}));
    EXPECT_EQ(Input::locateByName("readyToPlay/Play"), at);
    // Path parts must match whole names. A plain comparison of string endings would accept this
    // one.
    EXPECT_FALSE(Input::locateByName("yToPlay/Play").has_value());
    // Hiding the parent is enough to hide the child from the search, though the child's own flag
    // is untouched.
    win->setActive(false);
    EXPECT_FALSE(Input::locateByName("Play").has_value());
    win->setActive(true);
    int clicks = 0;
    play->addComponent<Button>()->onClick.add([&] { ++clicks; });
    tap(*Input::locateByName("Play"));
    EXPECT_EQ(clicks, 1);
}

// A label that underlines its text on every rebuild, as the link label does.
class UnderlinedLabel : public Text {
  public:
    using Text::Text;
    int built = 0;

  protected:
    void populateMesh(text::TextMesh& m) override {
        ++built;
        // An empty text has no vertices or lines, and front() on an empty vector is undefined.
        if (m.characterQuads == 0) return;
        // Each character has four vertices, so count * 4 - 3 is the second vertex of the last one,
        // on its right side. With 13 characters that is index 49.
        float l = m.vertices.front().position.x,
              r = m.vertices[static_cast<std::size_t>(m.characterQuads) * 4 - 3].position.x;
        float y = m.lines.front().baseline - 4;
        m.addSolidQuad({l, y}, {r, y}, {r, y - 3}, {l, y - 3}, {9, 136, 129, 255});
    }
};

TEST_F(UiTest, LabelRebuildsOnChangesAndRunsItsHooks) {
    GameObject* o = createUiObject(scene(), "Label", canvasObj, {}, {500, 100});
    auto* label = o->addComponent<UnderlinedLabel>("Privacy Policy", 30.f);
    int hooked = 0;
    std::size_t seenVertices = 0;
    // The hook runs after populateMesh, so the vertices it counts include the underline.
    label->onRebuild.add([&](Text&, text::TextMesh& m) {
        ++hooked;
        seenVertices = m.vertices.size();
    });
    step();
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(label->built, 1);
    // "Privacy Policy" has 14 characters, but the space makes no quad.
    EXPECT_EQ(seenVertices, 4u * 13 + 4); // the characters and the underline
    steps(3);
    EXPECT_EQ(hooked, 1); // nothing changed
    label->setText("Terms of Use");
    step();
    EXPECT_EQ(hooked, 2);
    o->getComponent<RectTransform>()->setSize({300, 100});
    step();
    EXPECT_EQ(hooked, 3);
    text::Fonts::setDefaultLanguage("fr");
    step();
    EXPECT_EQ(hooked, 4);
    // The default language is shared by all labels, so it is put back before the test ends.
    text::Fonts::setDefaultLanguage("en");
    EXPECT_EQ(label->mesh().characterQuads, 10);
}

TEST_F(UiTest, BestFitLabelShrinksIntoItsBox) {
    GameObject* o = createUiObject(scene(), "Detail", canvasObj, {}, {260, 70});
    auto* label = o->addComponent<Text>("Withdraw cash when you get $50, 5 levels left to get more");
    label->setBestFit(true, 12, 40);
    label->setAlignment(text::HAlign::Center, text::VAlign::Middle);
    // Asking for the mesh lays the text out at once, without a frame step.
    const text::TextMesh& m = label->mesh();
    EXPECT_LT(label->usedFontSize(), 40);
    EXPECT_TRUE(m.fits);
    EXPECT_FALSE(m.truncated);
    for (const auto& line : m.lines) {
        // Centred text in a 260 wide box runs from -130 to 130, with one unit of tolerance.
        EXPECT_GE(line.left, -130 - 1);
        EXPECT_LE(line.right, 130 + 1);
    }
    // On a single line the text would be wider than the box, so it fits only because it wraps.
    EXPECT_GT(label->preferredWidth(), 260);
}

} // namespace
