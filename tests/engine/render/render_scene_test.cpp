// Whole frames through the headless renderer: what a small scene looks like on screen.
#include "render_test_support.h"
#include "support/real_display.h"

#include "engine/render/line_renderer.h"
#include "engine/render/null_painter.h"
#include "engine/render/sprite_mask.h"

namespace rendertest {
namespace {

// Screen of 400x300, 100 px per world unit, world origin at pixel (200, 150).
class SceneRender : public RenderTest {};

// The probes sit one or two pixels inside the picture's edges and a few pixels outside them, so
// the outermost pixels, where rounding could go either way, are left unchecked.
TEST_F(SceneRender, RedSpriteAtTheCentreAndBackgroundElsewhere) {
    sprite("Red", "pictures/red.png", {0, 0, 0});
    frame();
    ASSERT_TRUE(f.screenshot((outputDir() / "red-centre.png").string()));
    // A 100 px picture at 100 pixels per unit covers x 150..249, y 100..199.
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 151, 101, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 248, 198, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 147, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 252, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 200, 97, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 10, 10, kBackground));
}

TEST_F(SceneRender, PositionSizeAndPixelsPerUnitPlaceTheSprite) {
    auto* s = sprite("Moved", "pictures/white.png", {1, -1, 0}); // centre at pixel (300, 250)
    s->setSize({0.4f, 0.2f});                                    // 40 x 20 px
    auto* t = sprite("Dense", "pictures/blue.png", {-1, 1, 0});  // centre at pixel (100, 50)
    t->setPixelsPerUnit(200);                                    // 0.5 units = 50 px
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 300, 250, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 318, 250, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 323, 250, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 300, 263, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 122, 50, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 128, 50, kBackground));
}

// The tint multiplies the picture's own colour: white times (0, 0, 1) gives blue. An alpha below 1
// lets the background through instead.
TEST_F(SceneRender, ColourTintsThePicture) {
    auto* a = sprite("Blue tint", "pictures/white.png", {-1, 0, 0});
    a->setColor({0, 0, 1});
    auto* b = sprite("Half red", "pictures/red.png", {1, 0, 0});
    b->setColor({1, 1, 1, 0.5f});
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 100, 150, kBlue));
    // Red at alpha 0.5 takes half of itself and half of the background in each channel. With the
    // background at (20, 30, 40) that is about (138, 15, 20); the tolerance of 3 absorbs rounding
    // in the blend.
    Color mix{(1 + kBackground.r) / 2, kBackground.g / 2, kBackground.b / 2};
    EXPECT_TRUE(pixelIs(renderer(), 300, 150, mix, 3));
}

// Red covers x 150..249 and blue, moved 0.2 units right, x 170..269. The probe at x 230 lies in
// both, so its colour tells which sprite was drawn last. The case -5 against -6 shows that the
// orders are compared as signed numbers, not by their size.
TEST_F(SceneRender, SortingOrderFirstThenHierarchyOrder) {
    struct Case {
        int redOrder, blueOrder;
        Color top;
    };
    // Red comes first in the hierarchy, so blue wins ties.
    for (Case c : {Case{1, 0, kRed}, Case{0, 0, kBlue}, Case{-5, -6, kRed}, Case{0, 3, kBlue}}) {
        f.emptyScene();
        // Each case starts from a fresh scene, so the scene pointer has to be refreshed before
        // anything is created through it. The camera member is not reassigned here, which is why
        // the new camera is set up through its own object.
        scene = f.engine().activeScene();
        GameObject* cam = scene->createObject("Main Camera");
        cam->addComponent<Camera>()->orthographicSize = 1.5f;
        sprite("Red", "pictures/red.png", {0, 0, 0}, c.redOrder);
        sprite("Blue", "pictures/blue.png", {0.2f, 0, 0}, c.blueOrder);
        frame();
        EXPECT_TRUE(pixelIs(renderer(), 230, 150, c.top)) << "red " << c.redOrder << ", blue " << c.blueOrder;
    }
}

// Two ways of hiding are checked together: the child disappears because its parent is inactive,
// though its own state is never touched, and the other sprite because its component is disabled.
TEST_F(SceneRender, InactiveObjectsAndDisabledSpritesAreNotDrawn) {
    GameObject* panel = scene->createObject("Panel");
    auto* child = sprite("Child", "pictures/red.png", {-1, 0, 0}, 0, panel);
    auto* off = sprite("Off", "pictures/blue.png", {1, 0, 0});
    off->setEnabled(false);
    panel->setActive(false);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 100, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 300, 150, kBackground));
    // The same objects are switched back on rather than built anew, so the second frame must
    // follow the current state and not what was found while drawing the first.
    panel->setActive(true);
    off->setEnabled(true);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 100, 150, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 300, 150, kBlue));
    (void)child;
}

// The three sprites stand side by side without overlapping, at x 50..149, 175..224 and 250..349,
// so each probe reads one transform. Two-coloured pictures are needed because a plain one would
// look the same after a half turn or a flip.
TEST_F(SceneRender, RotationScaleAndFlipsFollowTheTransform) {
    // halves.png: red on top, blue below.
    auto* turned = sprite("Turned", "pictures/halves.png", {-1, 0, 0});
    turned->transform().setLocalRotation(90); // counter-clockwise: the top goes left
    auto* flipped = sprite("Flipped", "pictures/halves.png", {1, 0, 0});
    flipped->setFlipY(true);
    auto* big = sprite("Big", "pictures/sides.png", {0, 0, 0});
    big->transform().setLocalScale({0.5f, 2, 1}); // 50 x 200 px
    frame();
    f.screenshot((outputDir() / "transforms.png").string());
    EXPECT_TRUE(pixelIs(renderer(), 75, 150, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 125, 150, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 300, 125, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 300, 175, kRed));
    // Big is stretched to y 50..249, so the probes at y 60 and 240 are reached only if the
    // vertical scale of 2 is applied. Its left half is red and its right half blue, and y 45 is
    // just above its top.
    EXPECT_TRUE(pixelIs(renderer(), 190, 60, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 210, 240, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 200, 45, kBackground));
}

// The cut decides the sprite's size as well as its content: 50 picture rows at 100 pixels per unit
// make it 0.5 units high, y 125..174. The uncut picture would start at y 100, so background at y
// 120 shows that the rest is neither drawn nor squeezed in.
TEST_F(SceneRender, SourceRectangleCutsThePicture) {
    auto* s = sprite("Bottom half", "pictures/halves.png", {0, 0, 0});
    s->setRect({0, 50, 100, 50}); // picture pixels, top-left origin: the blue half
    frame();
    // 100 x 50 px at the centre, all blue.
    EXPECT_TRUE(pixelIs(renderer(), 200, 130, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 200, 170, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 200, 120, kBackground));
    EXPECT_NEAR(s->localSize().x, 1.0f, 1e-5);
    EXPECT_NEAR(s->localSize().y, 0.5f, 1e-5);
}

class MaskRender : public RenderTest {
  protected:
    // A white 2x2-unit sprite covering pixels x 100..299, y 50..249.
    SpriteRenderer* guide(MaskInteraction m) {
        // The size is set explicitly because the picture alone would cover 1x1 unit. The sprite
        // then leaves a background border around itself, and the stamps of most tests fall well
        // inside it.
        auto* s = sprite("Guide", "pictures/white.png", {0, 0, 0});
        s->setSize({2, 2});
        s->setMaskInteraction(m);
        return s;
    }
    // Places one mask centred on a world position; the diameter is in world units, so the default
    // 0.4 is 40 px on screen. The stamps share one parent, created on first use, so a test can
    // remove them all by destroying that object.
    GameObject* stamp(Vec2 world, float diameter = 0.4f, const std::string& picture = {}) {
        if (!masks) masks = scene->createObject("Masks");
        GameObject* o = scene->createObject("Stamp", masks);
        o->transform().setPosition({world.x, world.y, 0});
        auto* m = o->addComponent<SpriteMask>();
        m->size = {diameter, diameter};
        m->sprite = picture;
        return o;
    }
    // Null until the first stamp. A test that destroys the parent must set this back to null, or
    // the next stamp would be created under a destroyed object.
    GameObject* masks = nullptr;
};

// With a radius of 20 px, the probes 15 px right and 14 px above the centre must be erased, and
// those 25 px right and 24 px below must stay white. The gap between them leaves room for a soft
// edge.
TEST_F(MaskRender, StampsEraseExactlyUnderThemselves) {
    guide(MaskInteraction::VisibleOutsideMask);
    stamp({-0.5f, 0}); // disc of radius 20 px around pixel (150, 150)
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 165, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 150, 136, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 175, 150, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 150, 174, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 250, 150, kWhite));

    // One more stamp a frame later: both holes show, the rest stays.
    stamp({0.5f, 0});
    // The second stamp arrives after a frame has already been drawn, so the masked picture of that
    // frame has to be brought up to date while its first hole is kept.
    frame();
    f.screenshot((outputDir() / "mask-two-stamps.png").string());
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 250, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kWhite));
    EXPECT_EQ(renderer().lastFrame().masks, 2);

    // Removing every stamp brings the whole sprite back.
    scene->destroyImmediate(masks);
    // The pointer would otherwise still name the object just destroyed.
    masks = nullptr;
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 250, 150, kWhite));
    EXPECT_EQ(renderer().lastFrame().masks, 0);
}

TEST_F(MaskRender, ManyStampsAlongAStrokeLeaveNoGaps) {
    guide(MaskInteraction::VisibleOutsideMask);
    for (int i = 0; i <= 40; ++i) {
        stamp({-0.8f + 1.6f * i / 40.f, 0.3f}, 0.2f);
        frame();
    }
    f.screenshot((outputDir() / "mask-stroke.png").string());
    for (int x = 130; x <= 270; x += 7)
        EXPECT_TRUE(pixelIs(renderer(), x, 120, kBackground)) << x;
    EXPECT_TRUE(pixelIs(renderer(), 200, 140, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 200, 100, kWhite));
}

// The red sprite keeps its default mask setting and has a stamp lying right on it, yet must stay
// whole. It sits at x 320..359, clear of the guide, so its pixels cannot come from there.
TEST_F(MaskRender, UnmaskedSpritesAndInactiveMasksAreUnaffected) {
    guide(MaskInteraction::VisibleOutsideMask);
    auto* plain = sprite("Plain", "pictures/red.png", {1.4f, -1, 0}); // pixel (340, 250)
    plain->setSize({0.4f, 0.4f});
    stamp({1.4f, -1}, 0.4f);
    GameObject* hidden = stamp({-0.5f, 0});
    // The stamp exists but its object is inactive, so it must cut nothing. Once it is active again
    // the hole has to appear in the next frame.
    hidden->setActive(false);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 340, 250, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kWhite));
    hidden->setActive(true);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBackground));
}

// The first frame has no stamps at all, and the sprite must then be fully hidden: an empty set of
// masks means nothing is inside, not that masking is off.
TEST_F(MaskRender, VisibleInsideMaskShowsOnlyUnderStamps) {
    guide(MaskInteraction::VisibleInsideMask);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBackground));
    stamp({-0.5f, 0});
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 250, 150, kBackground));
}

// The mask square covers x 150..249 and its opaque half x 150..199. Pixel 170 is erased, 230 stays
// because the mask is transparent there, and 140 stays because it lies beyond the square.
TEST_F(MaskRender, PictureMasksUseTheirAlpha) {
    guide(MaskInteraction::VisibleOutsideMask);
    stamp({0, 0}, 1.0f, "pictures/left-mask.png"); // 100 px square, opaque on its left half
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 170, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 230, 150, kWhite));
    EXPECT_TRUE(pixelIs(renderer(), 140, 150, kWhite)); // outside the mask square
}

TEST_F(MaskRender, MovingTheMaskedSpriteKeepsStampsInWorldPlace) {
    auto* g = guide(MaskInteraction::VisibleOutsideMask);
    stamp({-0.5f, 0});
    frame();
    // The guide moves 10 px right to x 110..309 while the stamp stays at pixel 150. The hole's
    // place within the sprite therefore shifts from 50 px to 40 px from its left edge, and cannot
    // be reused from the frame before.
    g->transform().setLocalPosition({0.1f, 0, 0});
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 295, 150, kWhite));
}

class LineRender : public RenderTest {
  protected:
    LineRenderer* line(std::vector<Vec3> points, float width, Color c) {
        auto* l = scene->createObject("Line")->addComponent<LineRenderer>();
        l->setPositionCount(static_cast<int>(points.size()));
        for (int i = 0; i < l->positionCount(); ++i)
            l->setPosition(i, points[i]);
        l->setWidthMultiplier(width);
        l->setColor(c);
        return l;
    }
};

// At 100 px per unit the line fills y 140..159, so 141 and 158 are inside and 138 and 162 outside.
TEST_F(LineRender, WidthIsInWorldUnits) {
    line({{-1, 0, 0}, {1, 0, 0}}, 0.2f, kGreen); // 20 px thick along y = 150
    frame();
    f.screenshot((outputDir() / "line.png").string());
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 200, 141, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 200, 158, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 200, 138, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 200, 162, kBackground));

    // The orthographic size is half the visible height, so 3 shows 6 units over 300 px. The line
    // shrinks to y 145..154, and y 143, which was green before, must now be background.
    camera->orthographicSize = 3; // 50 px per unit: now 10 px thick
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 200, 147, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 200, 143, kBackground));
}

TEST_F(LineRender, RoundJoinsCloseTheCorner) {
    // The two segments meet at a right angle with a half width of 15 px. A round join reaches up
    // to y 85, a flat cut would stop near y 89 and a pointed one would go on to about y 79. Yellow
    // at 88 together with background at 80 fits only the round one.
    line({{-1, -0.5f, 0}, {0, 0.5f, 0}, {1, -0.5f, 0}}, 0.3f, kYellow);
    frame();
    f.screenshot((outputDir() / "line-join.png").string());
    // Just above the apex (200, 100) the outer side of the join is filled by the round pen.
    EXPECT_TRUE(pixelIs(renderer(), 200, 88, kYellow));
    EXPECT_TRUE(pixelIs(renderer(), 200, 80, kBackground));
}

TEST_F(LineRender, TranslucentLinesDoNotDarkenWhereTheyJoin) {
    std::vector<Vec3> pts;
    for (int i = 0; i <= 10; ++i)
        pts.push_back({-1 + 0.2f * i, 0, 0});
    line(pts, 0.2f, {1, 1, 1, 0.5f});
    frame();
    Color joint = renderer().readPixel(200, 150), mid = renderer().readPixel(210, 150);
    EXPECT_TRUE(near(joint, mid, 2)) << describe(joint) << " vs " << describe(mid);
    Color half{(1 + kBackground.r) / 2, (1 + kBackground.g) / 2, (1 + kBackground.b) / 2};
    EXPECT_TRUE(near(mid, half, 3)) << describe(mid);
}

// Read as world positions, the points would draw from pixel (200, 150) to (250, 150). The
// background at (200, 150) shows that they were moved along with the object and not drawn in both
// places.
TEST_F(LineRender, LocalSpaceFollowsTheObjectAndDisabledLinesVanish) {
    auto* l = line({{0, 0, 0}, {0.5f, 0, 0}}, 0.1f, kRed);
    l->setUseWorldSpace(false);
    l->transform().setLocalPosition({-1, 1, 0}); // from pixel (100, 50) to (150, 50)
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 125, 50, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kBackground));
    l->setEnabled(false);
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 125, 50, kBackground));
}

TEST_F(LineRender, PositionIndexesOutOfRangeAreReportedAndIgnored) {
    auto* l = line({{0, 0, 0}, {1, 0, 0}}, 0.1f, kRed);
    l->setPosition(2, {5, 5, 5});
    l->setPosition(-1, {5, 5, 5});
    EXPECT_EQ(l->positionCount(), 2);
    EXPECT_EQ(l->getPosition(7), Vec3{});
    int reported = 0;
    for (auto& line : f.logs.lines())
        if (line.level == log::Level::Error && line.text.find("LineRenderer") != std::string::npos)
            ++reported;
    EXPECT_EQ(reported, 3);
    l->setPositionCount(3);
    EXPECT_EQ(l->getPosition(2), Vec3{});
    l->setPositionCount(1);
    EXPECT_EQ(l->getPosition(0), Vec3{});
}

TEST_F(SceneRender, MissingPictureLogsOnceAndDrawsNothing) {
    sprite("Ghost", "pictures/not-there.png", {0, 0, 0});
    sprite("Ghost 2", "pictures/not-there.png", {1, 0, 0});
    auto* masked = sprite("Ghost 3", "pictures/not-there.png", {-1, 0, 0});
    masked->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    scene->createObject("Stamp")->addComponent<SpriteMask>();
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(f.logs.count("Picture not found: pictures/not-there.png"), 1);
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kBackground));
    EXPECT_EQ(masked->localSize(), (Vec2{0, 0}));
}

// The sorting orders are set against the expected result, 1000 for the sprite and -1000 for the
// overlay. Green in the middle shows that overlays come after the world whatever their order, and
// red at x 170 that the sprite was drawn beneath.
TEST_F(SceneRender, OverlaysDrawAfterTheWorldAndOwnTheirSubtree) {
    sprite("World on top", "pictures/red.png", {0, 0, 0}, 1000);
    auto* overlay = sketch([](DrawContext& ctx) { ctx.painter.fillRect({190, 140, 20, 20}, kGreen); }, -1000);
    // A sprite under the overlay's object belongs to the overlay, which does not draw it.
    sprite("Owned", "pictures/blue.png", {1, 0, 0}, 0, &overlay->gameObject());
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 200, 150, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 170, 150, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 300, 150, kBackground));
    // The owned sprite is left out of the count too, so it was never collected as part of the
    // world, not merely covered or drawn elsewhere.
    EXPECT_EQ(renderer().lastFrame().worldDrawables, 1);
    EXPECT_EQ(renderer().lastFrame().overlayDrawables, 1);
}

// Overlay positions count up from the bottom edge and screen positions down from the top, so y 20
// on a 300 px screen becomes 280. The callback runs while the frame is drawn, so p holds its value
// only after frame().
TEST_F(SceneRender, OverlayCoordinatesAreBottomLeftPixels) {
    Vec2 p;
    sketch([&p](DrawContext& ctx) { p = ctx.overlayToScreen({10, 20, 0}); });
    frame();
    EXPECT_EQ(p, (Vec2{10, 280}));
}

TEST_F(SceneRender, WithoutACameraTheDefaultBackgroundShows) {
    // The fixture's camera pointer is dead after this line and must not be used in the rest of the
    // test.
    scene->destroyImmediate(&camera->gameObject());
    renderer().defaultBackground = kYellow;
    frame();
    EXPECT_TRUE(pixelIs(renderer(), 5, 5, kYellow));
}

// The visible height stays at 3 units whatever the window's shape, and the width follows from it:
// 300 px at 200 px per unit show 1.5 units.
TEST_F(SceneRender, ResizingKeepsTheWorldCentred) {
    sprite("Red", "pictures/red.png", {0, 0, 0});
    renderer().handleResize(300, 600);
    frame();
    EXPECT_EQ(renderer().screenWidth(), 300);
    EXPECT_EQ(renderer().screenHeight(), 600);
    // 3 units over 600 px: 200 px per unit, the sprite covers x 50..249, y 200..399.
    EXPECT_TRUE(pixelIs(renderer(), 150, 300, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 60, 210, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 150, 190, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 299, 599, kBackground));
    // Columns run from 0 to 299 now, so x 300 is just outside, and reading there gives a clear
    // colour instead of failing.
    EXPECT_EQ(renderer().readPixel(300, 10), Color::clear());
}

TEST_F(SceneRender, ScreenshotIsAPngOfTheLastFrame) {
    sprite("Red", "pictures/red.png", {0, 0, 0});
    frame();
    fs::path out = outputDir() / "nested" / "shot.png";
    fs::remove_all(out.parent_path());
    ASSERT_TRUE(renderer().saveScreenshot(out.string()));
    SDL_Surface* s = IMG_Load(out.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 400);
    EXPECT_EQ(s->h, 300);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    uint32_t centre =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + 150 * argb->pitch)[200];
    uint32_t corner = reinterpret_cast<uint32_t*>(argb->pixels)[0];
    EXPECT_EQ(centre, 0xffff0000u);
    EXPECT_EQ(corner, 0xff141e28u);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(s);

    EXPECT_FALSE(renderer().saveScreenshot("/proc/no-such-dir/shot.png"));
    EXPECT_TRUE(f.logs.containsSubstring("could not be written"));
}

class NullRender : public RenderTest {
  protected:
    // Runs the same fixture on a backend that counts drawing calls and keeps no pixels.
    NullRender() : RenderTest(platform::RenderBackend::Null) {}
};

TEST_F(NullRender, CountsWhatWouldBeDrawn) {
    for (int i = 0; i < 3; ++i)
        sprite("S", "pictures/red.png", {0, 0, 0});
    auto* masked = sprite("M", "pictures/white.png", {0, 0, 0});
    masked->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
    auto* l = scene->createObject("Line")->addComponent<LineRenderer>();
    l->setPositions({{0, 0, 0}, {1, 1, 0}});
    auto* hidden = sprite("Hidden", "pictures/red.png", {0, 0, 0});
    hidden->gameObject().setActive(false);
    auto& counts = static_cast<NullPainter&>(renderer().painter()).counts;
    frame();
    frame();
    EXPECT_EQ(counts.clears, 2);
    EXPECT_EQ(counts.images, 6);
    EXPECT_EQ(counts.maskedImages, 2);
    EXPECT_EQ(counts.lines, 2);
    EXPECT_EQ(renderer().lastFrame().worldDrawables, 5);
    // Sizes still come from the picture files, so bounds work without pixels.
    EXPECT_EQ(masked->bounds(), (Rect{-0.5f, -0.5f, 1, 1}));
    EXPECT_FALSE(renderer().saveScreenshot((outputDir() / "null.png").string()));
    EXPECT_EQ(renderer().readPixel(1, 1), Color::clear());
}

} // namespace
} // namespace rendertest

namespace rendertest {
namespace {

// Needs a display (for example under xvfb-run); skipped otherwise. SDL's software renderer in a
// window gives the headless pixels to within 2/255. The GPU renderer (forced on here, where the
// display's OpenGL may be a software rasteriser) filters turned and resized pictures its own
// way and may place a turned picture's edge a pixel over: within 8/255 except at most 2 % of
// the pixels.
TEST(WindowRender, WindowShowsTheSamePixelsAsHeadless) {
    slate::testing::RealDisplay display;
    if (!display.present()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(display.ready()) << "the display never answered: " << display.error();
    auto build = [](slate::testing::SceneFixture& f) {
        Scene& s = f.emptyScene();
        GameObject* c = s.createObject("Main Camera");
        c->addComponent<Camera>()->orthographicSize = 1.5f;
        c->getComponent<Camera>()->backgroundColor = kBackground;
        GameObject* o = s.createObject("Red");
        o->transform().setLocalRotation(30);
        o->addComponent<SpriteRenderer>()->setSprite("pictures/halves.png");
        GameObject* t = s.createObject("Tinted");
        t->transform().setLocalPosition({1.2f, 0.6f, 0});
        auto* ts = t->addComponent<SpriteRenderer>();
        ts->setSprite("pictures/white.png");
        ts->setColor({1, 0.5f, 0.2f, 0.8f});
        ts->setMaskInteraction(MaskInteraction::VisibleOutsideMask);
        GameObject* m = s.createObject("Stamp");
        m->transform().setLocalPosition({1.2f, 0.6f, 0});
        m->addComponent<SpriteMask>()->size = {0.4f, 0.4f};
        auto* k = s.createObject("Sketch")->addComponent<Sketch>();
        k->fn = [](DrawContext& ctx) {
            ctx.painter.fillRoundRect({20, 200, 120, 70}, 16, Color{0.2f, 0.6f, 1, 0.9f});
            TextStyle st;
            st.color = kYellow;
            ctx.painter.drawText("Slate", st, {20, 200, 120, 70});
        };
        f.step();
    };
    struct Case {
        const char* renderer;
        int tolerance;
        double allowedBeyond; // share of sampled pixels allowed beyond the tolerance
    };
    for (Case c : {Case{"software", 2, 0.0}, Case{"accelerated", 8, 0.02}}) {
        setenv("SLATE_RENDERER", c.renderer, 1);
        slate::testing::SceneFixture window(options(platform::RenderBackend::Window));
        ASSERT_NE(window.renderer(), nullptr);
        ASSERT_TRUE(window.renderer()->windowed());
        build(window);
        window.screenshot((outputDir() / (std::string("window-") + c.renderer + ".png")).string());
        // Headless in the same process, compared pixel by pixel on a grid.
        slate::testing::SceneFixture headless(options(platform::RenderBackend::Headless));
        build(headless);
        int sampled = 0, beyond = 0, worst = 0;
        for (int y = 0; y < 300; y += 3)
            for (int x = 0; x < 400; x += 3) {
                Color a = window.pixel(x, y), b = headless.pixel(x, y);
                int d = std::max(
                    {std::abs(a.r8() - b.r8()), std::abs(a.g8() - b.g8()), std::abs(a.b8() - b.b8())});
                ++sampled;
                beyond += d > c.tolerance;
                worst = std::max(worst, d);
            }
        EXPECT_LE(beyond, static_cast<int>(c.allowedBeyond * sampled))
            << c.renderer << ": " << beyond << " of " << sampled << " beyond, worst " << worst;
    }
    unsetenv("SLATE_RENDERER");
}

} // namespace
// On Linux /dev/full opens normally and then refuses each write as if the disk were full. The
// failure shows up only while the data is written, so checking that the file could be opened is
// not enough. A normal path must still work afterwards.
TEST_F(SceneRender, AScreenshotThatCannotBeWrittenIsAFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(f.screenshot("/dev/full"));
    EXPECT_TRUE(f.screenshot((outputDir() / "written.png").string()));
    EXPECT_GT(fs::file_size(outputDir() / "written.png"), 0u);
}

} // namespace rendertest
