// The toolkit on the real headless renderer: a small menu screen in portrait and landscape,
// checked by a few pixels (the pictures go to the build folder for a look).
#include "support/scene_fixture.h"

#include "engine/ui/ui.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

using namespace slate;
using namespace slate::ui;

namespace {

// Sixteen cells in 4 columns with padding 30 make the content 4 * 180 + 3 * 40 + 2 * 30 = 900
// high, while the view is 1100 - 480 = 620, so there are 280 units to scroll. The drag in the
// second test needs that room, so shrinking the cells or the count can break it. The button's
// fadeDuration of 0 makes the pressed tint show at once.
const char* kScreen = R"({
  "name": "Canvas",
  "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Background", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "RoundedRect", "color": "#BFE3FF", "radius": 0, "raycastTarget": false}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [960, 1100]},
      {"type": "Image", "sprite": "pictures/panel.png", "imageType": "Sliced", "border": 64, "color": "#FFF6E0"}],
     "children": [
      {"name": "Title", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -50], "sizeDelta": [-80, 140]},
        {"type": "Label", "text": "Pick a number", "fontSize": 84, "color": "#5B3FC4"},
        {"type": "Outline", "effectColor": "#FFFFFF", "effectDistance": [5, 5]}]},
      {"name": "Name", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -210], "sizeDelta": [760, 110]},
        {"type": "RoundedRect", "color": "#FFFFFF", "radius": 28, "borderWidth": 4, "borderColor": "#C9B8F0"},
        {"type": "InputField", "placeholder": "Child's name", "characterLimit": 20}]},
      {"name": "Scroll", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, -120],
         "sizeDelta": [-80, -480]},
        {"type": "RoundedRect", "color": "#FFFFFF80", "radius": 24},
        {"type": "ScrollRect", "content": "./Content", "horizontal": false, "movementType": "Clamped"}],
       "children": [
        {"name": "Content", "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
           "sizeDelta": [0, 100]},
          {"type": "GridLayoutGroup", "cellSize": [180, 180], "spacing": [40, 40], "padding": 30,
           "constraint": "FixedColumnCount", "constraintCount": 4, "childAlignment": "UpperCenter"},
          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]}]},
    {"name": "Go", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 80], "sizeDelta": [520, 190]},
      {"type": "Image", "sprite": "pictures/button_rounded.png", "imageType": "Sliced",
       "border": [50, 50, 50, 56], "color": "#34C759"},
      {"type": "Button", "fadeDuration": 0, "pressedColor": [0.6, 0.6, 0.6, 1]}],
     "children": [
      {"name": "Text", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, -16],
         "anchoredPosition": [0, 8]},
        {"type": "Label", "text": "Go!", "fontSize": 80, "color": "#FFFFFF"},
        {"type": "Shadow", "effectColor": [0, 0, 0, 0.3], "effectDistance": [0, -4]}]}]}]
})";

// The rectangle has no size of its own because the grid's cellSize decides it. The text "0" is a
// placeholder that the Screen constructor replaces with the index of the cell.
const char* kCell = R"({
  "name": "Cell", "components": [
    {"type": "RectTransform"},
    {"type": "Image", "sprite": "pictures/button_rounded.png", "imageType": "Sliced",
     "border": [50, 50, 50, 56], "color": "#FF9F43", "pixelsPerUnitMultiplier": 1.4},
    {"type": "Button"}],
  "children": [{"name": "Label", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, -12],
     "anchoredPosition": [0, 6]},
    {"type": "Label", "text": "0", "fontSize": 88, "color": "#FFFFFF"},
    {"type": "Outline", "effectColor": [0.6, 0.3, 0, 0.6], "effectDistance": [3, 3]}]}]
})";

// One running engine with the menu already built and laid out. Positions inside it are screen
// pixels with y up, as centreOf returns them; at() does the flip for reading the picture.
struct Screen {
    slate::testing::SceneFixture f;
    GameObject* canvas = nullptr;

    // Static because it runs in the constructor's initialiser list, before the fixture exists. The
    // scene list stays unloaded, since the screen is built by hand in an empty scene.
    static slate::testing::FixtureOptions options(int w, int h) {
        slate::testing::FixtureOptions o;
        o.width = w;
        o.height = h;
        o.loadSceneList = false;
        return o;
    }
    Screen(int w, int h) : f(options(w, h)) {
        Scene& s = f.emptyScene("UiDemo");
        canvas = s.instantiateDesign(json::parse(kScreen), nullptr, "screen");
        // The path follows the names in kScreen, so renaming an object there means changing it
        // here and in the tests.
        GameObject* content = f.engine().find("Canvas/Panel/Scroll/Content");
        json cell = json::parse(kCell);
        // The design is parsed once and instantiated 16 times. Each copy is renamed to its index,
        // which is what lets a test ask for "Content/5".
        for (int i = 0; i < 16; ++i) {
            GameObject* c = s.instantiateDesign(cell, content, "cell");
            c->setName(std::to_string(i));
            c->transform().find("Label")->getComponent<Label>()->text = std::to_string(i);
        }
        // The cells were added after the design was built, so frames have to run before their
        // rectangles and the picture can be read.
        f.steps(2);
    }
    // Picture rows count from the top and the UI counts from the bottom: at height 1920, y 1915
    // reads row 1920 - 1 - 1915 = 4. Fractions are cut off, so sample well inside a shape.
    Color at(Vec2 screenYUp) { return f.pixel(int(screenYUp.x), f.height() - 1 - int(screenYUp.y)); }
    // The path must name an object with a RectTransform, as neither lookup is checked.
    Vec2 centreOf(const std::string& path) {
        Rect r = f.engine().find(path)->getComponent<RectTransform>()->worldRect();
        return r.center();
    }
    // Only the writing is checked; the picture is not compared with a stored one.
    void save(const std::string& name) {
        auto path = std::filesystem::path(SLATE_BINARY_DIR) / name;
        EXPECT_TRUE(f.screenshot(path.string()));
    }
};

// The largest difference in a single channel, with alpha left out. A limit of 0.02 allows about 5
// steps of 255, and 0.08 about 20.
float near(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

} // namespace

TEST(UiRender, MenuScreenInPortraitAndLandscape) {
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        // A new Screen for each size, so nothing pressed or laid out in portrait carries over to
        // landscape.
        Screen s(w, h);
        ASSERT_NE(s.canvas, nullptr);
        // GTEST_SKIP returns from the test, so a machine that cannot render reports a skip instead
        // of failing on pixels.
        if (!s.f.renderer()) GTEST_SKIP() << "no headless renderer";
        s.save(w < h ? "ui-demo-portrait.png" : "ui-demo-landscape.png");
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Background in the corner, the tinted green button, the orange grid button.
        EXPECT_LT(near(s.at({5, float(h) - 5}), Color::rgb255(0xBF, 0xE3, 0xFF)), 0.02f);
        Vec2 go = s.centreOf("Canvas/Go");
        // The button is 520 wide, so 150 left of its centre is still 110 inside the edge and clear
        // of the centred "Go!". The limit is wider than for the flat background because the colour
        // is multiplied into a sprite.
        EXPECT_LT(near(s.at(go + Vec2{-150, 0}), Color::rgb255(0x34, 0xC7, 0x59)), 0.08f);
        Vec2 cell = s.centreOf("Canvas/Panel/Scroll/Content/5");
        // Cell 5 is the second in the second row. Its half width is 90, so 55 to the left misses
        // both the digit and the edge.
        EXPECT_LT(near(s.at(cell + Vec2{-55, 0}), Color::rgb255(0xFF, 0x9F, 0x43)), 0.08f);

        // Pressing darkens the button by its pressed tint.
        Color before = s.at(go + Vec2{-150, 0});
        // The input takes the y-up position as it is, unlike tap() and the drag script in the next
        // test, which count y from the top.
        s.f.input().mouseButtonDown(go);
        s.f.steps(8);
        Color pressed = s.at(go + Vec2{-150, 0});
        // Green 0xC7 is about 0.78, so the pressed button should show about 0.47. Comparing with
        // the measured colour keeps the sprite's own shade out of the result.
        EXPECT_NEAR(pressed.g, before.g * 0.6f, 0.03f);
        s.f.input().mouseButtonUp(go);
        s.f.steps(2);
    }
}

TEST(UiRender, TypingShowsTextAndScrollingMovesTheGrid) {
    Screen s(1080, 1920);
    if (!s.f.renderer()) GTEST_SKIP() << "no headless renderer";
    Vec2 name = s.centreOf("Canvas/Panel/Name");
    // tap() counts y from the top, hence the flip.
    s.f.tap(name.x, float(s.f.height()) - name.y);
    auto* field = s.f.engine().find("Canvas/Panel/Name")->getComponent<InputField>();
    ASSERT_TRUE(field->isFocused());
    // Latin and Devanagari together are 10 code points, or 18 bytes in UTF-8, so the
    // characterLimit of 20 does not cut the text.
    s.f.input().text("Meera \u092E\u0940\u0930\u093E");
    s.f.steps(2);
    EXPECT_EQ(field->text(), "Meera \u092E\u0940\u0930\u093E");

    Vec2 first = s.centreOf("Canvas/Panel/Scroll/Content/0");
    // Drags 200 px up the screen, in y counted from the top. That is less than the 280 the content
    // can travel, so the clamp does not shorten it.
    s.f.play("drag " + std::to_string(first.x) + " " + std::to_string(s.f.height() - first.y) + " " +
             std::to_string(first.x) + " " + std::to_string(s.f.height() - first.y - 200) + " 8");
    // Gives the movement left over after the release time to run out before measuring.
    s.f.steps(60);
    Vec2 moved = s.centreOf("Canvas/Panel/Scroll/Content/0");
    // y is up here, so content that scrolled up has a larger y. Asking for 100 of the 200 px
    // leaves room for the distance lost before a drag begins.
    EXPECT_GT(moved.y, first.y + 100);
    s.save("ui-demo-typed-scrolled.png");
}
