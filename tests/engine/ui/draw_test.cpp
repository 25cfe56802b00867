/*
 * Draws small UI trees into a recording painter and compares the recorded operations, with their
 * order, rectangles, colours and sizes, to values worked out by hand. A test builds objects
 * through the rig, steps it, then calls drawCanvas and reads the operations. Offsets given to the
 * rig count y upwards, while painter rectangles count y downwards from the top-left corner, so a
 * lower object has a larger painter y. On a 1080 x 1920 screen a centred 200 x 100 image therefore
 * lands at (440, 910).
 */
#include "ui_rig.h"

using namespace uitest;

namespace {
// Flattens operations to strings such as "image:a.png", or the bare kind when there is no detail,
// so a whole drawing can be compared in one expectation that prints readably.
std::vector<std::string> kinds(const std::vector<Op>& ops) {
    std::vector<std::string> out;
    for (auto& o : ops)
        out.push_back(o.kind + (o.what.empty() ? "" : ":" + o.what));
    return out;
}
// Anchors and pivot are all at the middle, so pos is the offset of the image's centre from its
// parent's centre.
Image* image(Rig& rig, const std::string& name, GameObject* parent, const std::string& sprite,
             Vec2 pos = {0, 0}, Vec2 size = {200, 100}) {
    RectTransform* rt = rig.rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* img = rt->gameObject().addComponent<Image>();
    img->sprite = sprite;
    return img;
}
} // namespace

// Parents before children, siblings in order, hidden objects and disabled graphics left out,
// scroll view content clipped to its viewport, effects under their graphic.
TEST(Draw, HierarchyOrderVisibilityClipsAndEffects) {
    Rig rig;
    RectTransform* panel = rig.rect("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    auto* rr = panel->gameObject().addComponent<RoundedRect>();
    rr->color = Color::rgb255(255, 244, 214);
    rr->radius = 40;
    rr->borderWidth = 6;
    auto* shadow = panel->gameObject().addComponent<Shadow>();
    shadow->effectDistance = {0, -12};
    image(rig, "A", &panel->gameObject(), "a.png");
    image(rig, "Hidden", &panel->gameObject(), "hidden.png")->gameObject().setActive(false);
    image(rig, "Off", &panel->gameObject(), "off.png")->setEnabled(false);
    RectTransform* view = rig.rect("View", &panel->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0, -400}, {600, 300});
    // The view has no graphic of its own. What it adds to the drawing is the push and pop around
    // its content, and "After" follows the pop, so it is not clipped.
    view->gameObject().addComponent<ScrollRect>()->content =
        image(rig, "Inside", &view->gameObject(), "in.png")->rectTransform();
    image(rig, "After", &panel->gameObject(), "after.png");
    rig.step();

    RecordingPainter p(1080, 1920);
    drawCanvas(rig, 1080, 1920, &p);
    EXPECT_EQ(kinds(p.ops), (std::vector<std::string>{"roundRect", "roundRect", "stroke", "image:a.png",
                                                      "push", "image:in.png", "pop", "image:after.png"}));
    // The shadow comes first although it was added after the rectangle. Its offset of -12 points
    // down, which turns the panel's 40 into 52 here.
    expectRect(p.ops[0].rect, {40, 52, 1000, 1840}); // the shadow, 12 px lower
    EXPECT_FLOAT_EQ(p.ops[0].color.a, 0.5f);
    expectRect(p.ops[1].rect, {40, 40, 1000, 1840});
    EXPECT_FLOAT_EQ(p.ops[1].value, 40);
    expectRect(p.ops[3].rect, {440, 910, 200, 100});
    // The view's centre is 400 below the middle: 960 + 400 - 150 = 1210 for its top edge.
    expectRect(p.ops[4].rect, {240, 1210, 600, 300}); // the viewport, painter coordinates
}

TEST(Draw, GroupAlphaMultipliesAndZeroAlphaHidesTheSubtree) {
    Rig rig;
    RectTransform* g = rig.rect("Group", nullptr, {0, 0}, {1, 1});
    auto* group = g->gameObject().addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    RectTransform* inner = rig.rect("Inner", &g->gameObject(), {0, 0}, {1, 1});
    inner->gameObject().addComponent<CanvasGroup>()->alpha = 0.5f;
    Image* img = image(rig, "I", &inner->gameObject(), "");
    img->color = {1, 0, 0, 0.8f};
    rig.step();
    auto ops = drawCanvas(rig, 1080, 1920);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, "fillRect"); // no picture: a plain colour
    // Both groups and the image's own alpha multiply: 0.5 x 0.5 x 0.8 = 0.2. alphaAt below leaves
    // the image's part out and gives 0.25.
    EXPECT_NEAR(ops[0].color.a, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(&img->gameObject()), 0.25f);
    group->alpha = 0;
    EXPECT_TRUE(drawCanvas(rig, 1080, 1920).empty());
}

TEST(Draw, SizesFollowTheCanvasScale) {
    Rig rig(720, 1280); // scale 2/3
    RectTransform* t =
        rig.rect("Title", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 150});
    auto* label = t->gameObject().addComponent<Label>();
    label->text = "Hello";
    label->fontSize = 60;
    label->alignment = TextAnchor::UpperLeft;
    auto* outline = t->gameObject().addComponent<Outline>();
    outline->effectColor = Color::white();
    outline->effectDistance = {3, 3};
    Image* frame = image(rig, "Frame", nullptr, "frame.png", {0, -300}, {300, 300});
    frame->type = ImageType::Sliced;
    frame->border = {30, 30, 30, 30};
    frame->pixelsPerUnitMultiplier = 2;
    rig.step();
    auto ops = drawCanvas(rig, 720, 1280);
    // The outline adds no operation of its own for text; it travels in the text style.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, "text");
    EXPECT_NEAR(ops[0].style.size, 40, 1e-3f);
    EXPECT_NEAR(ops[0].style.outlineWidth, 2, 1e-3f);
    EXPECT_EQ(ops[0].style.halign, render::HAlign::Left);
    EXPECT_EQ(ops[0].style.valign, render::VAlign::Top);
    EXPECT_EQ(ops[0].style.font, "fonts/Andika-Bold.ttf");
    // 900 x 150 becomes 600 x 100 at scale 2/3, centred on 720 x 1280: x = (720 - 600) / 2 = 60
    // and y = (1280 - 100) / 2 = 590.
    expectRect(ops[0].rect, {60, 590, 600, 100}, 0.01f);
    EXPECT_EQ(ops[1].kind, "sliced");
    // The border scale is the canvas scale divided by the multiplier: 2/3 / 2 = 1/3.
    EXPECT_NEAR(ops[1].value, 1.f / 3.f, 1e-4f);
    expectRect(ops[1].rect, {260, 740, 200, 200}, 0.01f);
}

TEST(Draw, PreserveAspectRotationAndPressScale) {
    Rig rig;
    Image* wide = image(rig, "Wide", nullptr, "wide.png", {-300, 0}, {100, 100});
    wide->preserveAspect = true;
    Image* turned = image(rig, "Turned", nullptr, "tile.png", {300, 0}, {200, 100});
    turned->transform().setLocalRotation(90);
    rig.step();
    RecordingPainter p(1080, 1920);
    // The recording painter loads no files, so the picture size it reports is set here, before
    // drawing, for the aspect to be worked out from.
    p.imageSizeResult = {200, 100};
    drawCanvas(rig, 1080, 1920, &p);
    ASSERT_EQ(p.ops.size(), 2u);
    // The box spans 190 to 290 across and 910 to 1010 down. A 2:1 picture fills the width with a
    // height of 50, leaving 25 above it, hence 935.
    expectRect(p.ops[0].rect, {190, 935, 100, 50}); // 2:1 picture in a square, centred
    EXPECT_EQ(p.ops[1].kind, "quad");
    // Turned a quarter counter-clockwise: the top-left corner is now at the lower left.
    expectRect(p.ops[1].rect, {790, 1060, 100, -200}, 0.01f);
}

TEST(Draw, NestedCanvasIsDrawnOnceAsPartOfItsParent) {
    Rig rig;
    RectTransform* sub = rig.rect("Sub", nullptr, {0, 0}, {1, 1});
    auto* nested = sub->gameObject().addComponent<Canvas>();
    nested->referenceResolution = {100, 100}; // ignored below another canvas
    image(rig, "I", &sub->gameObject(), "i.png");
    rig.step();
    EXPECT_FALSE(nested->isRootCanvas());
    auto ops = drawCanvas(rig, 1080, 1920);
    ASSERT_EQ(ops.size(), 1u);
    // The same place as under the root canvas directly. A scale taken from the 100 x 100 reference
    // would have enlarged it.
    expectRect(ops[0].rect, {440, 910, 200, 100});
}

TEST(Draw, BestFitShrinksTextIntoItsBox) {
    Rig rig;
    RectTransform* t = rig.rect("T", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* label = t->gameObject().addComponent<Label>();
    label->text = "elephant"; // 8 letters: 320 px at size 80 in the recording painter
    label->fontSize = 120;
    label->wrap = false;
    rig.step();
    EXPECT_FLOAT_EQ(drawCanvas(rig, 1080, 1920)[0].value, 120); // as authored: overflows
    label->bestFit = true;
    float fitted = drawCanvas(rig, 1080, 1920)[0].value;
    // A letter is half the font size wide, so 400 px hold eight letters up to size 100. The check
    // below keeps the fit from shrinking much further than needed.
    EXPECT_LE(fitted * 0.5f * 8, 400.f);
    EXPECT_GT(fitted, 90.f);
    label->minFontSize = 110;
    // The minimum wins over the fit: at 110 the word is 440 px wide and overflows the box again.
    EXPECT_FLOAT_EQ(drawCanvas(rig, 1080, 1920)[0].value, 110);
}
