// The generated number grid, the decoration of grid buttons and scroll-versus-tap.
#include "menu_world.h"

#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tracing_menu/AddBordersToGridButtons.h"
#include "tracing_menu/NumberGridGenerator.h"
#include "tracing_menu/ScrollRectButton.h"

#include <gtest/gtest.h>

using namespace menutest;

namespace {

// A numbers menu like the app's: a scroll view whose content gets the generated grid.
// `stale` authored children sit in the content beforehand.
json numbersScene(json generator, int stale = 2, bool decorate = false) {
    std::vector<json> staleKids;
    for (int i = 0; i < stale; ++i)
        staleKids.push_back(gridButton("Old" + std::to_string(i), "NumberButton"));
    // The view is authored 900 by 1200, and the tests derive their expected widths, column counts
    // and viewport heights from these numbers. The content's 300 is replaced by the generator.
    json view =
        object("ScrollView",
               {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1200}),
                component("ScrollRect", {{"content", "./Viewport/Content"}, {"viewport", "./Viewport"}})},
               {object("Viewport", {fill(), component("Image", {{"color", "#FFFFFF00"}})},
                       {object("Content", {rect({0, 1}, {1, 1}, {0, 300}, {0, 0}, {0.5f, 1})}, staleKids)})});
    // These two keys overwrite whatever the caller passed, while scrollRect is filled in when
    // absent, so a caller can name another view. The leading ./ starts the path at the object that
    // holds the component.
    generator["buttonPrefab"] = "NumberButton";
    generator["contentParent"] = "./ScrollView/Viewport/Content";
    if (!generator.contains("scrollRect")) generator["scrollRect"] = "./ScrollView";
    // The generator has to stay at index 1: TheScrollViewIsFoundAmongTheParents takes it out of
    // this list by that position.
    std::vector<json> comps{fill(), component("NumberGridGenerator", generator),
                            component("NumberButtonHandler")};
    if (decorate)
        comps.push_back(component("AddBordersToGridButtons", {{"gridPanel", "./ScrollView/Viewport/Content"},
                                                              {"borderSprite", "pictures/frame.png"}}));
    return canvas({object("Numbers", comps, {view})});
}
json numberTemplates() {
    return {{"NumberButton", gridButton("Template", "")}};
}

slate::GameObject* content(World& w) {
    return w.find("Canvas/Numbers/ScrollView/Viewport/Content");
}

// Numbers 0 to 100 inclusive make 101 buttons, and 101 / 3 rounds up to 34 rows. The scene passes
// the generator its references and no sizes, so this test pins the defaults.
TEST(NumberGrid, DefaultsMakeOneHundredAndOneButtonsInThirtyFourRows) {
    World w;
    w.scene("Menu", {numbersScene(json::object())}, numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    auto* c = content(w);
    ASSERT_EQ(c->transform().childCount(), 101) << "the stale authored buttons are gone";
    for (int n = 0; n <= 100; ++n) {
        auto* b = c->transform().child(n);
        EXPECT_EQ(b->name(), std::to_string(n));
        EXPECT_EQ(b->tag(), "NumberButton");
        EXPECT_EQ(b->getComponentInChildren<slate::ui::Label>(true)->text, std::to_string(n));
    }
    auto* gen = f.engine().findObjectOfType<NumberGridGenerator>();
    EXPECT_EQ(gen->rowCount(), 34);
    // Top and bottom padding make 200, 34 cells of 150 make 5100 and the 33 gaps of 70 between
    // them 2310: 7610 together.
    EXPECT_FLOAT_EQ(gen->contentHeight(), 7610);
    auto* rt = c->getComponent<slate::ui::RectTransform>();
    EXPECT_FLOAT_EQ(rt->rect().h, 7610);
    EXPECT_FLOAT_EQ(rt->rect().w, 900 - 200) << "viewport width minus twice the padding";

    auto* grid = c->getComponent<slate::ui::GridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cellSize, (slate::Vec2{150, 150}));
    EXPECT_EQ(grid->spacing, (slate::Vec2{110, 70}));
    EXPECT_EQ(grid->padding, (slate::ui::RectOffset{100, 100, 100, 100}));
    EXPECT_EQ(grid->constraint, slate::ui::GridConstraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount, 3);
    EXPECT_EQ(grid->childAlignment, slate::ui::TextAnchor::UpperCenter);

    auto* sr = w.find("Canvas/Numbers/ScrollView")->getComponent<slate::ui::ScrollRect>();
    EXPECT_FALSE(sr->horizontal);
    EXPECT_TRUE(sr->vertical);
    EXPECT_EQ(sr->movementType, slate::ui::ScrollMovement::Clamped);
    EXPECT_TRUE(sr->inertia);
    EXPECT_FLOAT_EQ(sr->decelerationRate, 0.135f);
    EXPECT_FLOAT_EQ(sr->scrollSensitivity, 10);
    EXPECT_FLOAT_EQ(sr->viewportRect()->rect().h, 800) << "the viewport gets viewportHeight";

    // Positioned in the same frame: the last row holds 99 and 100, centred.
    auto* b0 = c->transform().child(0)->getComponent<slate::ui::RectTransform>();
    // With 3 columns, child 3 opens the second row and child 100 sits in row index 33, as 100 / 3
    // is 33 with a remainder. Lower rows have smaller y.
    auto* b3 = c->transform().child(3)->getComponent<slate::ui::RectTransform>();
    auto* b100 = c->transform().child(100)->getComponent<slate::ui::RectTransform>();
    EXPECT_NEAR(b3->worldRect().y, b0->worldRect().y - 220, 0.5) << "rows are 150 + 70 apart";
    EXPECT_NEAR(b100->worldRect().y, b0->worldRect().y - 33 * 220, 0.5);
}

// Zero is a setting of its own here, not a height: the viewport keeps the view's 1200 in place of
// the default 800. With 5 columns, 101 buttons need 21 rows, as 20 rows hold 100.
TEST(NumberGrid, AViewportHeightOfZeroKeepsTheSceneLayoutSoTheViewCanFillTheWindow) {
    World w;
    w.scene("Menu", {numbersScene({{"viewportHeight", 0}, {"columns", 5}})}, numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    auto* sr = w.find("Canvas/Numbers/ScrollView")->getComponent<slate::ui::ScrollRect>();
    EXPECT_FLOAT_EQ(sr->viewportRect()->rect().h, 1200) << "the authored height of the view";
    EXPECT_EQ(f.engine().findObjectOfType<NumberGridGenerator>()->rowCount(), 21);
}

// With a setting of 3, the 4 columns that fit win. With 6 the setting wins, although 6 * 150 + 5 *
// 36 = 1080 is wider than the 820 available.
TEST(NumberGrid, FittedColumnsFillTheViewsWidthButNeverDropBelowTheSetting) {
    struct Case {
        int columns;
        int expected;
    } cases[] = {{3, 4}, {6, 6}}; // 900 wide, padding 40: (820 + 36) / (150 + 36) = 4.6, so 4 fit
    for (auto c : cases) {
        SCOPED_TRACE(c.columns);
        World w;
        w.scene("Menu",
                {numbersScene(
                    {{"fitColumns", true}, {"columns", c.columns}, {"padding", 40}, {"spacing", {36, 36}}})},
                numberTemplates());
        auto& f = w.boot("Menu");
        f.step();
        auto* gen = f.engine().findObjectOfType<NumberGridGenerator>();
        EXPECT_EQ(gen->columns, c.expected);
        EXPECT_EQ(content(w)->getComponent<slate::ui::GridLayoutGroup>()->constraintCount, c.expected);
    }
}

// A single step lies between boot and the click, so the handler must find the buttons that the
// generator made in that same pass. Had it looked before they existed, the click would go unheard.
// The -1 fallback tells a missing preference from a stored 0.
TEST(NumberGrid, EveryGeneratedButtonIsWiredInTheSameStartPass) {
    World w;
    w.scene("Menu", {numbersScene({{"maxNumber", 12}})}, numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    content(w)->transform().child(12)->getComponent<slate::ui::Button>()->click();
    EXPECT_TRUE(f.logs.contains("Number clicked: 12"));
    EXPECT_EQ(f.prefs().getInt("SelectedNumberIndex", -1), 12);
}

// maxNumber and columns go into the generator; buttons and rows are the expected results. label
// becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct SizeCase {
    const char* label;
    int maxNumber, columns, buttons, rows;
};
// Short, stable test names and failure lines (the default prints the raw bytes).
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.label;
}
class GridSizes : public ::testing::TestWithParam<SizeCase> {};
TEST_P(GridSizes, RowsAreTheCeilingOfButtonsOverColumns) {
    World w;
    w.scene("Menu", {numbersScene({{"maxNumber", GetParam().maxNumber}, {"columns", GetParam().columns}})},
            numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    EXPECT_EQ(content(w)->transform().childCount(), GetParam().buttons);
    auto* gen = f.engine().findObjectOfType<NumberGridGenerator>();
    EXPECT_EQ(gen->rowCount(), GetParam().rows);
    // Each row adds 150 + 70, less the one gap after the last row, plus 200 of padding: 3 rows
    // give 200 + 660 - 70 = 790.
    EXPECT_FLOAT_EQ(content(w)->getComponent<slate::ui::RectTransform>()->rect().h,
                    200 + GetParam().rows * 220 - 70);
}
// EightInThree fills its rows exactly, so no empty row may follow; in NineInFour, 10 buttons in 3
// columns leave one over for a fourth row. The largest integer plus one for the zero would
// overflow an int; the result is cut to 1000 buttons in 334 rows. Zero and negative column counts
// act as 1, so 9 buttons make 9 rows.
INSTANTIATE_TEST_SUITE_P(
    Grid, GridSizes,
    ::testing::Values(SizeCase{"EightInThree", 8, 3, 9, 3}, SizeCase{"NineInFour", 9, 3, 10, 4},
                      SizeCase{"ZeroOnly", 0, 3, 1, 1}, SizeCase{"FiveColumns", 100, 5, 101, 21},
                      // Content that asks too much is cut, with an error line.
                      SizeCase{"LargestInteger", 2147483647, 3, 1000, 334}, SizeCase{"NoColumns", 8, 0, 9, 9},
                      SizeCase{"NegativeColumns", 8, -2, 9, 9}),
    [](const auto& info) { return std::string(info.param.label); });

// The old child must survive: the search for a scroll view has to fail before the content is
// cleared, so a setup mistake does not empty the menu. Exactly one error line is expected.
TEST(NumberGrid, WithoutAScrollViewNothingIsBuilt) {
    World w;
    w.scene("Menu",
            {canvas({object(
                "Numbers",
                {fill(), component("NumberGridGenerator", {{"buttonPrefab", "NumberButton"},
                                                           {"contentParent", "Canvas/Numbers/Content"}})},
                {object("Content", {fill()}, {gridButton("Old", "")})})})},
            numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    EXPECT_EQ(w.find("Canvas/Numbers/Content")->transform().childCount(), 1);
    EXPECT_EQ(f.logs.countLevel(slate::log::Level::Error), 1);
}

TEST(NumberGrid, TheScrollViewIsFoundAmongTheParents) {
    World w;
    json scene = numbersScene(json::object());
    // Move the generator into the content, below the scroll view, with no scroll view set.
    auto& numbers = scene["children"][0];
    // gen is a copy, so it outlives the erase below; numbers is a reference, so the edits change
    // scene itself. The chain of children goes ScrollView, Viewport, Content, and ./ then makes
    // the content its own contentParent.
    json gen = numbers["components"][1];
    gen["contentParent"] = "./";
    gen.erase("scrollRect");
    numbers["components"].erase(1);
    numbers["children"][0]["children"][0]["children"][0]["components"].push_back(gen);
    w.scene("Menu", {scene}, numberTemplates());
    auto& f = w.boot("Menu");
    f.step();
    EXPECT_EQ(content(w)->transform().childCount(), 101);
}

// Decoration -------------------------------------------------------------------------------

json decoratedScene(json decorator, std::vector<json> gridChildren) {
    // Four columns of 200 with gaps of 20 take 860 of the 900 wide view, and content 3000 high in
    // a view of 600 leaves room to scroll vertically.
    json view = object(
        "ScrollView",
        {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {900, 600}),
         component("ScrollRect",
                   {{"content", "./Viewport/Content"}, {"viewport", "./Viewport"}, {"horizontal", false}})},
        {object("Viewport", {fill(), component("Image", {{"color", "#FFFFFF00"}})},
                {object("Content",
                        {rect({0, 1}, {1, 1}, {0, 3000}, {0, 0}, {0.5f, 1}),
                         component("GridLayoutGroup", {{"cellSize", {200, 200}},
                                                       {"spacing", {20, 20}},
                                                       {"constraint", "FixedColumnCount"},
                                                       {"constraintCount", 4}})},
                        gridChildren)})});
    decorator["gridPanel"] = "Canvas/Panel/ScrollView/Viewport/Content";
    decorator["borderSprite"] = "pictures/frame.png";
    return canvas({object("Panel", {fill(), component("AddBordersToGridButtons", decorator)}, {view})});
}

slate::GameObject* gridChild(World& w, int i) {
    return w.find("Canvas/Panel/ScrollView/Viewport/Content")->transform().child(i);
}

// Three kinds of child go through one pass: a button with a picture, a plain object without a
// button, and a button without a picture. Each gets a different set of extras, depending on its
// components.
TEST(Decoration, ButtonsGetAFrameAnInsetPictureAGuardAndTints) {
    World w;
    json plain = object("Label only", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200})});
    json noImage = object("No image", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}), component("Button")});
    w.scene("Menu", {decoratedScene(json::object(), {gridButton("A", "LetterButton"), plain, noImage})});
    auto& f = w.boot("Menu");
    f.step();

    auto* a = gridChild(w, 0);
    ASSERT_GE(a->transform().childCount(), 3);
    EXPECT_EQ(a->transform().child(0)->name(), "Border");
    auto* border = a->transform().child(0)->getComponent<slate::ui::Image>();
    EXPECT_EQ(border->sprite, "pictures/frame.png");
    EXPECT_EQ(border->type, slate::ui::ImageType::Sliced);
    EXPECT_FALSE(border->raycastTarget);
    auto* brt = a->transform().child(0)->getComponent<slate::ui::RectTransform>();
    EXPECT_EQ(brt->anchorMin, (slate::Vec2{0, 0}));
    EXPECT_EQ(brt->anchorMax, (slate::Vec2{1, 1}));
    // The frame is anchored to the button's corners and reaches 5 units beyond them, so its lower
    // offset is negative and its upper one positive. The inset copy has the signs the other way
    // round, as it shrinks by 2.5.
    EXPECT_NEAR(brt->offsetMin().x, -5, 1e-4);
    EXPECT_NEAR(brt->offsetMax().y, 5, 1e-4);

    auto* insetObj = a->transform().find("SpriteContainer");
    ASSERT_NE(insetObj, nullptr);
    auto* inset = insetObj->getComponent<slate::ui::Image>();
    EXPECT_EQ(inset->color, slate::Color::rgb255(0x44, 0xAA, 0x66))
        << "the button picture's colour is copied";
    EXPECT_FALSE(inset->raycastTarget);
    auto* irt = insetObj->getComponent<slate::ui::RectTransform>();
    EXPECT_NEAR(irt->offsetMin().x, 2.5, 1e-4);
    EXPECT_NEAR(irt->offsetMax().x, -2.5, 1e-4);
    // The label stays readable on top of the inset copy.
    EXPECT_EQ(a->transform().child(a->transform().childCount() - 1)->name(), "Text");

    auto* own = a->getComponent<slate::ui::Image>();
    // The button's own picture fades to an alpha of 0.01 since the copy now shows it, yet it stays
    // the raycast target. Frame and copy have theirs off, so presses land on the button itself.
    EXPECT_EQ(own->color, (slate::Color{1, 1, 1, 0.01f}));
    EXPECT_TRUE(own->raycastTarget);
    EXPECT_NE(a->getComponent<ScrollRectButton>(), nullptr);
    auto* b = a->getComponent<slate::ui::Button>();
    EXPECT_EQ(b->highlightedColor, (slate::Color{0.9f, 0.9f, 0.9f, 1}));
    EXPECT_EQ(b->pressedColor, (slate::Color{0.7f, 0.7f, 0.7f, 1}));
    EXPECT_EQ(b->disabledColor, (slate::Color{0.7f, 0.7f, 0.7f, 0.5f}));
    EXPECT_FLOAT_EQ(b->fadeDuration, 0.1f);

    EXPECT_EQ(gridChild(w, 1)->transform().childCount(), 0) << "a child without a button is left alone";
    auto* n = gridChild(w, 2);
    // With no picture there is nothing to copy, and this button gets neither the inset nor the
    // drag guard, though it is still tinted.
    EXPECT_EQ(n->transform().childCount(), 1) << "frame only";
    EXPECT_EQ(n->transform().child(0)->name(), "Border");
    EXPECT_EQ(n->getComponent<ScrollRectButton>(), nullptr);
    EXPECT_EQ(n->getComponent<slate::ui::Button>()->pressedColor, (slate::Color{0.7f, 0.7f, 0.7f, 1}));
}

TEST(Decoration, FullScaleMeansNoInset) {
    World w;
    w.scene("Menu", {decoratedScene({{"spriteScale", 1.0}, {"borderPadding", 12}}, {gridButton("A", "")})});
    auto& f = w.boot("Menu");
    f.step();
    auto* irt =
        gridChild(w, 0)->transform().find("SpriteContainer")->getComponent<slate::ui::RectTransform>();
    EXPECT_NEAR(irt->offsetMin().x, 0, 1e-4);
    auto* brt = gridChild(w, 0)->transform().find("Border")->getComponent<slate::ui::RectTransform>();
    EXPECT_NEAR(brt->offsetMin().x, -12, 1e-4);
}

TEST(Decoration, WithoutAGridItSaysSo) {
    World w;
    w.scene("Menu", {canvas({object("Panel", {fill(), component("AddBordersToGridButtons")})})});
    auto& f = w.boot("Menu");
    f.step();
    EXPECT_TRUE(f.logs.contains(slate::log::Level::Error, "Grid Panel not assigned!"));
}

// Scroll or tap -----------------------------------------------------------------------------

class ScrollOrTap : public ::testing::Test {
  protected:
    // Twelve buttons share one counter, so a click on whichever button shows up in the same
    // number. The tests call the handlers of two guards, a and b, directly, so the order of calls
    // in a test stands for the event order.
    void SetUp() override {
        std::vector<json> kids;
        for (int i = 0; i < 12; ++i) {
            json b = gridButton(std::to_string(i), "");
            // Index 2 has to be the Button in the component list that gridButton builds. The entry
            // names target, component and method, so it must match the Counter object and the
            // registered names below.
            b["components"][2]["onClick"] = {
                {{"target", "Canvas/Counter"}, {"component", "ClickCounter"}, {"method", "Count"}}};
            kids.push_back(b);
        }
        json scene = decoratedScene(json::object(), kids);
        scene["children"].push_back(object("Counter", {component("ClickCounter")}));
        w.scene("Menu", {scene});
        // The type has to be registered before boot loads a scene that names it.
        w.components = [](slate::Registry& r) { r.add<ClickCounter>("ClickCounter"); };
        w.boot("Menu");
        // The decorator adds the guards when it starts, so the lookup of a and b has to wait for
        // this step.
        w.f().step();
        counter = w.f().engine().findObjectOfType<ClickCounter>();
        a = gridChild(w, 0)->getComponent<ScrollRectButton>();
        b = gridChild(w, 1)->getComponent<ScrollRectButton>();
        ASSERT_NE(a, nullptr);
    }
    slate::ui::PointerEventData at(float x, float y) {
        slate::ui::PointerEventData e;
        e.position = {x, y};
        return e;
    }
    bool allInteractable(bool want) {
        for (int i = 0; i < 12; ++i)
            if (gridChild(w, i)->getComponent<slate::ui::Button>()->interactable != want) return false;
        return true;
    }
    slate::ui::ScrollRect* view() {
        return w.find("Canvas/Panel/ScrollView")->getComponent<slate::ui::ScrollRect>();
    }

  public:
    struct ClickCounter : slate::Component {
        int clicks = 0;
        void Count() { ++clicks; }
        static void reflect(slate::TypeBuilder<ClickCounter>& t) { t.method("Count", &ClickCounter::Count); }
    };

  protected:
    World w;
    ClickCounter* counter = nullptr;
    ScrollRectButton *a = nullptr, *b = nullptr;
};

// The limit is inclusive: 110 - 100 = 10 stays a tap. The click comes out of onPointerUp, and the
// begin and drag events before it must not raise the shared scroll flag.
TEST_F(ScrollOrTap, ReleaseWithinTenPixelsIsATap) {
    auto down = at(100, 100);
    a->onPointerDown(down);
    auto drag = at(110, 100); // exactly 10: still a tap
    a->onBeginDrag(drag);
    a->onDrag(drag);
    EXPECT_FALSE(a->isDragging());
    EXPECT_FALSE(ScrollRectButton::IsScrolling());
    a->onPointerUp(drag);
    EXPECT_EQ(counter->clicks, 1);
}

// 100 - 89 = 11 passes the limit, and vertical travel counts like horizontal. The guard then hands
// the drag to the view, raises the shared flag and switches the buttons off. The release ends the
// view's drag at once, but flag and buttons lag behind: still blocked after 0.05 s, free again
// after 0.15 s.
TEST_F(ScrollOrTap, ElevenPixelsScrollsTheViewAndDisablesEveryButtonUntilShortlyAfterRelease) {
    auto down = at(100, 100);
    a->onPointerDown(down);
    auto far = at(100, 89);
    a->onBeginDrag(far);
    EXPECT_TRUE(a->isDragging());
    EXPECT_TRUE(ScrollRectButton::IsScrolling());
    EXPECT_TRUE(view()->isDragging()) << "the begin drag went to the view";
    EXPECT_TRUE(allInteractable(false));
    auto further = at(100, 60);
    a->onDrag(further);
    a->onEndDrag(further);
    EXPECT_FALSE(view()->isDragging());
    a->onPointerUp(further);
    EXPECT_EQ(counter->clicks, 0);
    EXPECT_FALSE(a->isDragging());
    w.f().seconds(0.05);
    EXPECT_TRUE(ScrollRectButton::IsScrolling()) << "still guarded right after the release";
    EXPECT_TRUE(allInteractable(false));
    w.f().seconds(0.1);
    EXPECT_FALSE(ScrollRectButton::IsScrolling());
    EXPECT_TRUE(allInteractable(true));
}

// The later position is 12 pixels from the press at (100, 100). As the begin drag was held back at
// 8 pixels, the guard has to start the view's drag itself when a later onDrag crosses the limit.
TEST_F(ScrollOrTap, ThresholdPassedOnlyAfterTheDragBeganStillScrolls) {
    auto down = at(100, 100);
    a->onPointerDown(down);
    auto eight = at(108, 100);
    a->onBeginDrag(eight);
    EXPECT_FALSE(view()->isDragging()) << "8 pixels: the begin drag is not forwarded";
    a->onDrag(eight);
    EXPECT_FALSE(a->isDragging());
    auto twelve = at(100, 112);
    a->onDrag(twelve);
    EXPECT_TRUE(a->isDragging());
    EXPECT_TRUE(view()->isDragging()) << "the later drags reach the view";
    a->onEndDrag(twelve);
    a->onPointerUp(twelve);
    EXPECT_EQ(counter->clicks, 0);
}

// IsScrolling is static, so the scroll begun on a also blocks b. Press and release on b share one
// position, which would count as a tap on its own; the block alone keeps the counter at 0.
TEST_F(ScrollOrTap, PressesWhileScrollingOrJustAfterAreSwallowed) {
    auto down = at(100, 100);
    a->onPointerDown(down);
    auto far = at(100, 70);
    a->onBeginDrag(far);
    // A second finger on another button while the first one scrolls.
    auto other = at(400, 400);
    b->onPointerDown(other);
    EXPECT_TRUE(other.used);
    EXPECT_FALSE(b->isPointerDown);
    b->onPointerUp(other);
    EXPECT_EQ(counter->clicks, 0);
    a->onEndDrag(far);
    a->onPointerUp(far);
    // A new press within 0.1 s of the end of the scroll.
    w.f().step();
    auto again = at(400, 400);
    b->onPointerDown(again);
    EXPECT_TRUE(again.used);
    b->onPointerUp(again);
    EXPECT_EQ(counter->clicks, 0);
    w.f().seconds(0.2);
    auto later = at(400, 400);
    b->onPointerDown(later);
    EXPECT_FALSE(later.used);
    b->onPointerUp(later);
    EXPECT_EQ(counter->clicks, 1);
}

// No end drag or pointer up is sent here, so hiding has to reset the static flag itself; otherwise
// presses would stay swallowed when the menu comes back. The buttons must be switched on again as
// well.
TEST_F(ScrollOrTap, HidingTheGridEndsTheScroll) {
    auto down = at(100, 100);
    a->onPointerDown(down);
    auto far = at(100, 40);
    a->onBeginDrag(far);
    ASSERT_TRUE(ScrollRectButton::IsScrolling());
    w.find("Canvas/Panel")->setActive(false);
    EXPECT_FALSE(ScrollRectButton::IsScrolling());
    w.find("Canvas/Panel")->setActive(true);
    EXPECT_TRUE(allInteractable(true));
}

} // namespace
