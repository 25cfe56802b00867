/*
 * Drives the UI event system with simulated mouse and touch input and checks how buttons, scroll
 * views, hooks and selection respond. Tests build controls through the rig, step it so they can be
 * hit, then press, move and release at screen points whose y counts upwards: a button 200 above
 * the middle of a 1080 x 1920 screen is tapped at (540, 1160). Results are read from small
 * recorders, namely Counter, Clicks and Probe. ScrollScene is the shared setup for drags and event
 * order. Raw touch calls are handled at the next step, so a press and release made before one step
 * share a frame.
 */
#include "ui_rig.h"

#include <nlohmann/json.hpp>

using namespace uitest;

namespace uitest {
// A listener component for button actions.
struct Counter : Component {
    int hits = 0;
    int lastArg = -1;
    void Hit() { ++hits; }
    void HitWith(int v) {
        ++hits;
        lastArg = v;
    }
    // The strings registered here are what a design's onClick entries name in "method", so they
    // must match the JSON used further down.
    static void reflect(TypeBuilder<Counter>& t) {
        t.method("Hit", &Counter::Hit);
        t.method("HitWith", &Counter::HitWith);
    }
};
} // namespace uitest

namespace {

// Records every pointer event on its object, for order and target checks.
struct Probe : Component, PointerDownHandler, PointerUpHandler, PointerClickHandler, PointerExitHandler {
    // Has to be set before the first event arrives, because the handlers use it without a check.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onPointerDown(PointerEventData&) override { log->push_back(name + ".down"); }
    void onPointerUp(PointerEventData&) override { log->push_back(name + ".up"); }
    void onPointerClick(PointerEventData&) override { log->push_back(name + ".click"); }
    void onPointerExit(PointerEventData&) override { log->push_back(name + ".exit"); }
};

// The listener holds this object's address, so a Clicks must outlive the taps it counts and must
// not be moved after watch().
struct Clicks {
    int n = 0;
    void watch(Button* b) {
        b->onClick.addListener([this] { ++n; });
    }
};

// A scroll view filling the screen's middle, with tall content holding one button.
struct ScrollScene {
    Rig rig;
    ScrollRect* scroll;
    RectTransform* content;
    Button* button;
    Clicks clicks;

    explicit ScrollScene(int w = 1080, int h = 1920) : rig(w, h) {
        RectTransform* view =
            rig.rect("Scroll", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 800});
        view->gameObject().addComponent<Image>();
        scroll = view->gameObject().addComponent<ScrollRect>();
        scroll->horizontal = false;
        // Unrestricted movement and no inertia make the content's offset equal to the distance
        // dragged, with no clamping at the ends or gliding afterwards, so drag tests can expect
        // exact numbers.
        scroll->movementType = ScrollMovement::Unrestricted;
        scroll->inertia = false;
        // Anchored to the view's top edge with its pivot at the top, so an anchored y of 0 lines
        // the two tops up and a positive y scrolls the content upwards.
        content = rig.rect("Content", &view->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
        scroll->content = content;
        // The button sits in the middle of the screen at first.
        button = rig.button("Button", &content->gameObject(), {0, 0}, {400, 200});
        RectTransform* brt = button->gameObject().getComponent<RectTransform>();
        brt->anchorMin = brt->anchorMax = {0.5f, 1};
        // The view's top is 400 above the middle of the screen, so 400 below the content's top is
        // the middle itself.
        brt->anchoredPosition = {0, -400};
        clicks.watch(button);
        rig.step();
    }
    Vec2 centre() { return {float(rig.canvas->screenSize().x / 2), float(rig.canvas->screenSize().y / 2)}; }
};

} // namespace

TEST(Clicks, PressAndReleaseOnTheSameButton) {
    Rig rig;
    Button* a = rig.button("A", nullptr, {0, 200});
    Button* b = rig.button("B", nullptr, {0, -200});
    Clicks ca, cb;
    ca.watch(a);
    cb.watch(b);
    rig.step();
    rig.tap({540, 1160});
    EXPECT_EQ(ca.n, 1);
    rig.down({540, 1160}); // press A, release on B: nothing
    // The release point is over B, 200 below the middle, so neither button has both the press and
    // the release.
    rig.up({540, 760});
    EXPECT_EQ(ca.n, 1);
    EXPECT_EQ(cb.n, 0);
    rig.down({540, 1160}); // wander off and come back (no drag handler around): a click
    rig.moveTo({540, 500});
    rig.moveTo({545, 1165});
    rig.up({545, 1165});
    EXPECT_EQ(ca.n, 2);
    rig.tap({100, 100}); // empty space
    EXPECT_EQ(ca.n + cb.n, 2);
}

TEST(Clicks, TouchTapWithinOneFrameAndHeldTouch) {
    Rig rig;
    Button* a = rig.button("A");
    Clicks c;
    c.watch(a);
    rig.step();
    // Both edges arrive before a step has run. The click must not depend on seeing the finger down
    // in one frame and up in a later one.
    rig.input->touchDown(0, {540, 960});
    rig.input->touchUp(0, {540, 960});
    rig.step();
    EXPECT_EQ(c.n, 1);
    rig.input->touchDown(3, {540, 960});
    rig.step();
    EXPECT_TRUE(a->isPressed());
    rig.input->touchDown(4, {100, 100}); // a second finger is ignored
    rig.step(2);
    // Finger 3 is still the one that counts after finger 4 has landed, and the few pixels it moved
    // stay within a tap.
    rig.input->touchUp(3, {545, 962});
    rig.step();
    EXPECT_EQ(c.n, 2);
    EXPECT_FALSE(a->isPressed());
}

// The system takes a touch away (a call comes in, a gesture of the system's): the button lets go
// without acting, whether the touch was held over frames or cancelled within its first frame.
TEST(Clicks, ACancelledTouchReleasesWithoutAClick) {
    for (bool sameFrame : {false, true}) {
        Rig rig;
        Button* a = rig.button("A");
        Clicks c;
        c.watch(a);
        rig.step();
        rig.input->touchDown(0, {540, 960});
        if (!sameFrame) {
            rig.step();
            EXPECT_TRUE(a->isPressed());
        }
        // The touch lifts over the button, just as in an ordinary tap. The flag is the sole
        // difference, and it has to suppress the click.
        rig.input->touchUp(0, {540, 960}, /*canceled=*/true);
        rig.step(2);
        EXPECT_EQ(c.n, 0) << (sameFrame ? "cancelled in its first frame" : "cancelled while held");
        EXPECT_FALSE(a->isPressed());
        // The next ordinary tap still clicks.
        rig.input->touchDown(0, {540, 960});
        rig.input->touchUp(0, {540, 960});
        rig.step();
        EXPECT_EQ(c.n, 1);
    }
}

TEST(Clicks, NotInteractableOrInANonInteractableGroupGivesNoClick) {
    Rig rig;
    RectTransform* panel = rig.rect("Panel", nullptr, {0, 0}, {1, 1});
    Button* a = rig.button("A", &panel->gameObject());
    Clicks c;
    c.watch(a);
    rig.step();

    a->interactable = false;
    rig.step();
    EXPECT_EQ(a->currentState(), Selectable::State::Disabled);
    rig.tap({540, 960});
    // Calling click() from code obeys the same rule as a tap, so a disabled button cannot be
    // triggered that way either.
    a->click();
    EXPECT_EQ(c.n, 0);

    a->interactable = true;
    auto* group = panel->gameObject().addComponent<CanvasGroup>();
    group->interactable = false;
    rig.tap({540, 960});
    EXPECT_EQ(c.n, 0);
    // The button's own flag is true again here, so isInteractable() must take the group above it
    // into account.
    EXPECT_FALSE(a->isInteractable());

    group->interactable = true;
    rig.tap({540, 960});
    EXPECT_EQ(c.n, 1);
}

TEST(Clicks, GroupThatDoesNotBlockRaycastsLetsTouchesThroughToWhatIsBelow) {
    Rig rig;
    Button* below = rig.button("Below", nullptr, {0, 0}, {600, 600});
    RectTransform* cover = rig.rect("Cover", nullptr, {0, 0}, {1, 1});
    Button* top = rig.button("Top", &cover->gameObject(), {0, 0}, {600, 600});
    Clicks cb, ct;
    cb.watch(below);
    ct.watch(top);
    rig.step();
    rig.tap({540, 960});
    EXPECT_EQ(ct.n, 1); // later in the hierarchy: on top
    EXPECT_EQ(cb.n, 0);
    // The group sits on the cover, so the setting reaches the button inside it. Top is still drawn
    // above Below but is passed over when the touch looks for its target.
    cover->gameObject().addComponent<CanvasGroup>()->blocksRaycasts = false;
    rig.tap({540, 960});
    EXPECT_EQ(ct.n, 1);
    EXPECT_EQ(cb.n, 1);
    // Hidden objects are not touched either.
    cover->gameObject().setActive(false);
    // With the cover inactive and this image no longer a target, nothing is left to hit, so
    // raycast returns null and not some object further behind.
    below->gameObject().getComponent<Image>()->raycastTarget = false;
    rig.tap({540, 960});
    EXPECT_EQ(cb.n, 1);
    EXPECT_EQ(rig.events->raycast(rig.engine, {540, 960}), nullptr);
}

TEST(Clicks, HigherSortingOrderCanvasTakesTheTouch) {
    Rig rig;
    Button* low = rig.button("Low", nullptr, {0, 0}, {1080, 1920});
    GameObject* overlay = rig.scene->createObject("Overlay");
    // The second canvas is created before: it would be below by hierarchy, above by order.
    overlay->transform().setSiblingIndex(0);
    auto* c2 = overlay->addComponent<Canvas>();
    c2->setScreenSizeOverride(1080, 1920);
    Button* high = rig.button("High", overlay, {0, 0}, {1080, 1920});
    Clicks cl, ch;
    cl.watch(low);
    ch.watch(high);
    rig.step();
    rig.tap({540, 960});
    // Before the order is raised the hierarchy decides, and the later canvas with Low on it wins.
    EXPECT_EQ(cl.n, 1);
    c2->setSortingOrder(5);
    rig.tap({540, 960});
    EXPECT_EQ(ch.n, 1);
    EXPECT_EQ(cl.n, 1);
    EXPECT_TRUE(rig.events->isPointerOverUi());
}

TEST(Listeners, RemovedWithTheirOwnerAndByIdButAuthoredActionsStay) {
    Rig rig;
    Button* b = rig.button("B");
    GameObject* holder = rig.scene->createObject("Holder");
    auto* listener = holder->addComponent<Counter>();
    auto* keeper = holder->addComponent<Counter>();
    // The lifetime token ties the listener to the component that its lambda points to. Without it
    // the button would go on calling a destroyed Counter.
    b->onClick.addListener([listener] { listener->Hit(); }, listener->lifetime());
    ListenerId k = b->onClick.addListener([keeper] { keeper->Hit(); }, keeper->lifetime());
    rig.step();
    rig.tap({540, 960});
    EXPECT_EQ(listener->hits, 1);
    EXPECT_EQ(keeper->hits, 1);

    rig.scene->destroy(listener); // gone at the end of this frame
    // The pointer to the destroyed component is dangling after this step, so the checks that
    // follow read the other counter and the number of listeners left.
    rig.step();
    rig.tap({540, 960});
    EXPECT_EQ(keeper->hits, 2);
    EXPECT_EQ(b->onClick.listenerCount(), 1);

    b->onClick.removeListener(k);
    rig.tap({540, 960});
    EXPECT_EQ(keeper->hits, 2);
}

TEST(SceneFile, CanvasPanelTitleAndABoundButton) {
    Rig rig;
    // Registered before the design is built, because the JSON refers to the component by this
    // name.
    rig.engine.registry().add<uitest::Counter>("UiTestCounter");
    log::Capture logs;
    json design = json::parse(R"({
      "name": "Menu",
      "components": [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                      "sortingOrder": 2}],
      "children": [
        {"name": "Panel",
         "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-80, -80]},
           {"type": "RoundedRect", "color": "#FFF4D6", "radius": 40, "borderWidth": 6, "borderColor": "#E0A030"},
           {"type": "Shadow", "effectColor": [0, 0, 0, 0.25], "effectDistance": [0, -12]},
           {"type": "UiTestCounter"}],
         "children": [
           {"name": "Title",
            "components": [
              {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
               "anchoredPosition": [0, -60], "sizeDelta": [-60, 160]},
              {"type": "Label", "text": "Let's play!", "fontSize": 96, "color": "#3A2A80", "alignment": "UpperCenter"},
              {"type": "Outline", "effectColor": "#FFFFFF", "effectDistance": [4, 4]}]},
           {"name": "Play",
            "components": [
              {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [520, 200]},
              {"type": "Image", "sprite": "pictures/button.png", "imageType": "Sliced", "border": [40, 40, 40, 40]},
              {"type": "Button", "pressedColor": [0.7, 0.7, 0.7, 1], "fadeDuration": 0,
               "onClick": [{"target": "Menu/Panel", "component": "UiTestCounter", "method": "Hit"},
                           {"target": "Menu/Panel", "method": "HitWith", "arg": 7}]}]}]}]
    })");
    GameObject* menu = rig.scene->instantiateDesign(design, nullptr, "menu");
    ASSERT_NE(menu, nullptr) << (logs.lines().empty() ? "" : logs.lines().back().text);
    menu->getComponent<Canvas>()->setScreenSizeOverride(1080, 1920);
    rig.step();

    auto* title = rig.engine.find("Menu/Panel/Title")->getComponent<Label>();
    EXPECT_EQ(title->text, "Let's play!");
    EXPECT_EQ(title->alignment, TextAnchor::UpperCenter);
    auto* img = rig.engine.find("Menu/Panel/Play")->getComponent<Image>();
    // In the design this field is written "imageType", since "type" already names the component
    // there.
    EXPECT_EQ(img->type, ImageType::Sliced);
    EXPECT_EQ(img->border, (SliceBorder{40, 40, 40, 40}));
    // Here y counts upwards: the button's centre is 200 below 960, at 760, and half its height
    // lower is 660. The tap below aims at that centre.
    expectRect(img->rectTransform()->worldRect(), {280, 660, 520, 200});

    rig.tap({540, 760});
    auto* counter = rig.engine.find("Menu/Panel")->getComponent<Counter>();
    // One tap runs both authored actions, Hit and HitWith. The second names no component and is
    // found on the target by its method alone.
    EXPECT_EQ(counter->hits, 2);
    EXPECT_EQ(counter->lastArg, 7);

    // Runtime listeners can be cleared without touching the authored actions.
    auto* button = img->gameObject().getComponent<Button>();
    int runtime = 0;
    button->onClick.addListener([&] { ++runtime; });
    button->onClick.removeAllListeners();
    rig.tap({540, 760});
    // Two more hits from the second tap show that the authored actions outlived
    // removeAllListeners.
    EXPECT_EQ(counter->hits, 4);
    EXPECT_EQ(runtime, 0);
}

TEST(SceneFile, BadSettingsAreReportedByName) {
    Rig rig;
    log::Capture logs;
    json design = json::parse(R"({"name": "X", "components": [
        {"type": "GridLayoutGroup", "constraint": "Columns"}]})");
    // One bad value makes the whole build return null, and the log names a value that would have
    // been accepted.
    EXPECT_EQ(rig.scene->instantiateDesign(design, nullptr, "grid"), nullptr);
    EXPECT_TRUE(logs.containsSubstring("FixedColumnCount"));
}

TEST(Drag, ThresholdSeparatesTapsFromScrolls) {
    struct Case {
        int w, h;
        float move; // straight up, in 4 equal steps
        bool clicked;
        float scrolled; // screen pixels the content follows after the drag has begun
    };
    // 10 reference pixels: 10 px on a 1080 x 1920 screen, 6.67 px on 720 x 1280. The view
    // follows the finger from where the drag began.
    const Case cases[] = {{1080, 1920, 9, true, 0}, {1080, 1920, 10, false, 0}, {1080, 1920, 40, false, 30},
                          {720, 1280, 6, true, 0},  {720, 1280, 7, false, 0},   {720, 1280, 40, false, 30}};
    for (const Case& c : cases) {
        ScrollScene s(c.w, c.h);
        int begins = 0;
        auto* hook = s.scroll->gameObject().addComponent<PointerEventHook>();
        hook->beginDrag.addListener([&](PointerEventData&) { ++begins; });
        Vec2 start = s.button->gameObject().transform().position().xy();
        float y0 = s.content->anchoredPosition.y;
        s.rig.drag(start, start + Vec2{0, c.move}, 4);
        SCOPED_TRACE(std::to_string(c.w) + " move " + std::to_string(c.move));
        EXPECT_EQ(s.clicks.n, c.clicked ? 1 : 0);
        EXPECT_EQ(begins, c.clicked ? 0 : 1);
        // Anchored positions are in reference units, so they are scaled to screen pixels before
        // comparing: at scale 2/3 the content moves 45 units for 30 px.
        EXPECT_NEAR((s.content->anchoredPosition.y - y0) * s.rig.canvas->scaleFactor(), c.scrolled, 0.01f);
    }
}

// A drag that starts on a button is the scroll view's: the button lets go when the drag
// begins and never clicks, and the content follows the finger.
TEST(Drag, BubblesFromAButtonToTheScrollViewAround) {
    ScrollScene s;
    Vec2 start = s.button->gameObject().transform().position().xy();
    s.rig.down(start);
    EXPECT_TRUE(s.button->isPressed());
    EXPECT_EQ(s.rig.events->currentSelected(), &s.button->gameObject());
    // 30 px is well over the threshold, so this one move starts the drag. It becomes the zero
    // point: moving on to 150 scrolls 150 - 30 = 120.
    s.rig.moveTo(start + Vec2{0, 30});
    EXPECT_TRUE(s.scroll->isDragging());
    EXPECT_FALSE(s.button->isPressed());
    s.rig.moveTo(start + Vec2{5, 150}); // horizontal is off
    EXPECT_NEAR(s.content->anchoredPosition.x, 0, 0.01f);
    EXPECT_NEAR(s.content->anchoredPosition.y, 120, 0.01f);
    // The button rides on the content, so it shifts by the same amount on the screen.
    EXPECT_NEAR(s.button->gameObject().transform().position().y, start.y + 120, 0.01f);
    s.rig.up(start + Vec2{5, 150});
    EXPECT_FALSE(s.scroll->isDragging());
    EXPECT_EQ(s.clicks.n, 0);
}

TEST(Drag, ContentOutsideTheViewportIsNotTouchable) {
    ScrollScene s;
    Vec2 start = s.button->gameObject().transform().position().xy();
    // This puts the button's centre at 960 + 900 = 1860. That is past the viewport's top at 1360
    // but still on the 1920 px screen, so it is the viewport that keeps the tap from reaching it.
    s.content->anchoredPosition = {0, 900}; // the button is now above the viewport's top
    s.rig.step();
    Vec2 now = s.button->gameObject().transform().position().xy();
    EXPECT_GT(now.y, 960 + 400);
    s.rig.tap(now);
    EXPECT_EQ(s.clicks.n, 0);
    // The old spot is empty of the button as well, so hit tests follow the scrolled position and
    // not the starting one.
    EXPECT_NE(s.rig.events->raycast(s.rig.engine, start), &s.button->gameObject());
}

TEST(PointerHooks, OrderOfEventsAndNoStolenDrags) {
    ScrollScene s;
    std::vector<std::string> seen;
    auto* hook = s.button->gameObject().addComponent<PointerEventHook>();
    hook->pointerDown.addListener([&](PointerEventData&) { seen.push_back("hook.down"); });
    hook->pointerUp.addListener([&](PointerEventData&) { seen.push_back("hook.up"); });
    hook->pointerExit.addListener([&](PointerEventData&) { seen.push_back("hook.exit"); });
    // Added after the hook, and the order matters: components on the object hear an event in the
    // order they were added. That is also why the button's own click comes before the probe's.
    auto* probe = s.button->gameObject().addComponent<Probe>();
    probe->log = &seen;
    probe->name = "probe";
    s.button->onClick.addListener([&] { seen.push_back("button.click"); });
    Vec2 p = s.button->gameObject().transform().position().xy();

    s.rig.input->touchDown(1, p);
    s.rig.step();
    s.rig.input->touchUp(1, p);
    s.rig.step();
    // Release comes before click, and exit comes last, since a lifted finger is no longer over
    // anything.
    EXPECT_EQ(seen, (std::vector<std::string>{"hook.down", "probe.down", "hook.up", "probe.up",
                                              "button.click", "probe.click", "hook.exit", "probe.exit"}));

    // Only listening for presses, the hook leaves the drag to the scroll view.
    s.rig.step();
    seen.clear();
    // A disabled component gets no events, so only the hook and the button can write to the list
    // from here on.
    s.button->gameObject().getComponent<Probe>()->setEnabled(false);
    s.rig.drag(p, p + Vec2{0, 100}, 4);
    // Steps of 25: the first starts the drag and the other three scroll 3 x 25 = 75.
    EXPECT_NEAR(s.content->anchoredPosition.y, 75, 0.01f); // from where the drag began (25 up)
    EXPECT_EQ(seen.front(), "hook.down");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "button.click"), 0);
}

TEST(Selection, PressedControlIsSelectedAndEmptySpaceClearsIt) {
    Rig rig;
    Button* a = rig.button("A", nullptr, {0, 300});
    Button* b = rig.button("B", nullptr, {0, -300});
    b->interactable = false;
    rig.step();
    rig.tap({540, 1260});
    EXPECT_EQ(rig.events->currentSelected(), &a->gameObject());
    // Hovering takes precedence over being selected. The selected look appears once the mouse has
    // moved away.
    EXPECT_EQ(a->currentState(), Selectable::State::Highlighted); // the mouse is still over it
    rig.moveTo({50, 50});
    EXPECT_EQ(a->currentState(), Selectable::State::Selected);
    // Pressing it counts like pressing empty space: A loses the selection and nothing takes its
    // place.
    rig.tap({540, 660}); // a disabled button is not selectable
    EXPECT_EQ(rig.events->currentSelected(), nullptr);
    // Setting the selection from code has no such check, so even the disabled button can be
    // selected this way.
    rig.events->setSelected(&b->gameObject());
    EXPECT_EQ(rig.events->currentSelected(), &b->gameObject());
    rig.tap({50, 50});
    EXPECT_EQ(rig.events->currentSelected(), nullptr);
}

TEST(Tints, StatesFadeAndMultiplyTheGraphicColour) {
    Rig rig;
    Button* a = rig.button("A");
    auto* img = a->gameObject().getComponent<Image>();
    img->color = {0, 1, 0, 1}; // code colours the button green
    a->pressedColor = {0.5f, 0.5f, 0.5f, 1};
    a->fadeDuration = 0.1f;
    rig.step();
    EXPECT_EQ(img->tint(), a->normalColor);
    rig.down({540, 960});
    // Two steps fall inside the 0.1 s fade, so red lies strictly between the normal 1 and the
    // pressed 0.5. The six steps further on carry it past the end.
    rig.step(2); // part-way through the fade
    EXPECT_GT(img->tint().r, 0.5f);
    EXPECT_LT(img->tint().r, 1.f);
    rig.step(6);
    EXPECT_NEAR(img->tint().r, 0.5f, 1e-4f);
    EXPECT_LT(a->visualScale(), 1.f);
    auto ops = drawCanvas(rig, 1080, 1920);
    ASSERT_EQ(ops.size(), 1u);
    // The tint is multiplied in when drawing: green 1 x 0.5 = 0.5, while red stays 0 x 0.5 = 0.
    EXPECT_NEAR(ops[0].color.g, 0.5f, 1e-4f); // green x pressed tint
    EXPECT_NEAR(ops[0].color.r, 0.f, 1e-4f);
    EXPECT_LT(ops[0].rect.w, 200.f); // drawn pressed-in
    rig.up({540, 960});
    // Disabled before a step has handled the release, so the button has to go from pressed to its
    // disabled look and also return to full size.
    a->interactable = false;
    rig.step(10);
    EXPECT_EQ(img->tint(), a->disabledColor);
    EXPECT_FLOAT_EQ(a->visualScale(), 1.f);
    EXPECT_EQ(img->color, (Color{0, 1, 0, 1})); // the graphic's own colour is never touched
}
