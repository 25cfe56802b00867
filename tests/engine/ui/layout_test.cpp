/*
 * Checks where UI rectangles end up on screen, from the canvas scale through anchors and pivots to
 * grid and line layout groups, and which numbers a scene file may give them. Most tests build a
 * Rig, set plain fields on components, call step() so that layout runs, and then compare world
 * rectangles in screen pixels with y up. Measuring before a step would read stale places; the
 * exceptions are the canvas scale, read directly, and rebuildLayout(), which lays out at once. The
 * grid tests share one fixture that leaves the first step to them, while the last test drives a
 * whole Engine on scene files it writes to a temporary folder.
 */
#include "ui_rig.h"

#include "engine/ui/components.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace uitest;

// The scale is (w / 1080)^(1 - match) * (h / 1920)^match. For 1080 x 2400 at match 0.5 the width
// factor is 1 and the height factor 1.25, so the scale is sqrt(1.25), about 1.118, where a plain
// average would give 1.125.
TEST(CanvasScale, BlendsWidthAndHeightLogarithmically) {
    struct Case {
        int w, h;
        float match;
        float expected;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.f},
        {720, 1280, 0.5f, 2.f / 3.f},
        {2160, 3840, 0.5f, 2.f},
        {1920, 1080, 0.5f, 1.f},            // landscape: sqrt(1920/1080 * 1080/1920)
        {1920, 1080, 0.f, 1920.f / 1080.f}, // follow the width
        {1920, 1080, 1.f, 1080.f / 1920.f}, // follow the height
        {1080, 2400, 0.5f, std::sqrt(2400.f / 1920.f)},
    };
    for (const Case& c : cases) {
        Rig rig(c.w, c.h);
        // Set after the rig is built and read back without a step, so the scale has to follow the
        // field as it stands at the time of the call.
        rig.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(rig.canvas->scaleFactor(), c.expected, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
        // The canvas measures itself in reference units, so its size times the scale must give the
        // screen back: at 720 wide and scale 2/3 the local width is 1080.
        Rect r = rig.canvas->localRect();
        EXPECT_NEAR(r.w * c.expected, float(c.w), 0.01f);
        EXPECT_NEAR(r.h * c.expected, float(c.h), 0.01f);
    }
}

TEST(CanvasScale, ScreenSizeFallsBackToReferenceWithoutRenderer) {
    Rig rig;
    // A zero override stands for "no size given", not for an empty screen. Taken literally it
    // would make the scale 0 and every division by it meaningless.
    rig.canvas->setScreenSizeOverride(0, 0);
    EXPECT_EQ(rig.canvas->screenSize(), (Vec2{1080, 1920}));
    EXPECT_FLOAT_EQ(rig.canvas->scaleFactor(), 1.f);
}

// One element per corner / edge, in portrait and landscape: the rectangle on screen and the
// world position (the pivot in screen pixels).
TEST(RectLayout, AnchorsAndPivotsPlaceElementsOnScreen) {
    // A row gives the layout inputs once and the expected rectangle for two screens. In
    // "top-right" the anchor (1080, 1920) plus the position (-20, -30) puts the pivot at (1060,
    // 1890); the pivot is the upper right corner, so taking off the size leaves (860, 1790).
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Rect portrait, landscape; // screen pixels, y up
    };
    // With anchors apart on an axis, the size there is added to the anchored span rather than used
    // as it is. "top bar stretched" is 1080 - 40 = 1040 wide in portrait and 1920 - 40 = 1880 in
    // landscape, while its height, with both anchors at 1, stays 150.
    const Case cases[] = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910, 200, 100},
         {860, 490, 200, 100}},
        {"top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {200, 100},
         {860, 1790, 200, 100},
         {1700, 950, 200, 100}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {10, 20, 50, 60}, {10, 20, 50, 60}},
        {"top bar stretched",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {-40, 150},
         {20, 1770, 1040, 150},
         {20, 930, 1880, 150}},
        {"full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}, {0, 0, 1920, 1080}},
    };
    for (bool landscape : {false, true}) {
        // Both screens have a canvas scale of 1, which is why one set of positions and sizes
        // serves for both and the expected values need no conversion.
        Rig rig(landscape ? 1920 : 1080, landscape ? 1080 : 1920);
        for (const Case& c : cases) {
            // Elements pile up under the same canvas from row to row. That is harmless here
            // because the canvas has no layout group, so siblings do not push one another.
            RectTransform* rt = rig.rect(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
            rig.step();
            Rect want = landscape ? c.landscape : c.portrait;
            SCOPED_TRACE(std::string(c.name) + (landscape ? " landscape" : " portrait"));
            expectRect(rt->worldRect(), want);
            // The transform sits at the pivot, not at the corner or the centre: for "top-right" in
            // portrait that is 860 + 1 * 200 = 1060.
            Vec3 wp = rt->transform().position();
            EXPECT_NEAR(wp.x, want.x + c.pivot.x * want.w, 0.01f);
            EXPECT_NEAR(wp.y, want.y + c.pivot.y * want.h, 0.01f);
        }
    }
}

TEST(RectLayout, ScaledCanvasMapsReferencePixelsToScreenPixels) {
    Rig rig(720, 1280); // scale 2/3
    // Positions and sizes both shrink by 2/3: the pivot lands at (20, 1280 - 40) and the size
    // becomes 200 x 100, so the box covers x 20 to 220 and y 1140 to 1240.
    RectTransform* rt = rig.rect("TopLeft", nullptr, {0, 1}, {0, 1}, {0, 1}, {30, -60}, {300, 150});
    // Anchored to a corner of its parent rather than of the canvas, so its position proves that
    // the parent's scaled rectangle is what the anchors are applied to.
    RectTransform* child =
        rig.rect("Child", &rt->gameObject(), {1, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {30, 30});
    rig.step();
    expectRect(rt->worldRect(), {20, 1280 - 40 - 100, 200, 100}, 0.02f);
    Vec3 cp = child->transform().position(); // lower-right corner of the parent
    EXPECT_NEAR(cp.x, 220, 0.02f);
    EXPECT_NEAR(cp.y, 1140, 0.02f);
    EXPECT_TRUE(rt->containsScreenPoint({25, 1200}));
    // One pixel left of the box's edge at x 20. The hit test takes screen pixels; in reference
    // units the edge would be at 30 and the point tested just before would miss as well.
    EXPECT_FALSE(rt->containsScreenPoint({19, 1200}));
}

TEST(RectLayout, OffsetsAndStretchFollowTheParent) {
    Rig rig;
    // Centred on (540, 960), the panel covers x 340 to 740 and y 810 to 1110; the expected
    // rectangles below are these edges moved by the margins.
    RectTransform* panel =
        rig.rect("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    RectTransform* border = rig.rect("Border", &panel->gameObject());
    border->stretch();
    // Offsets are measured from the anchors to the lower left and upper right corners, so a
    // negative minimum and a positive maximum make the border stick out by 5 on all sides: 400 +
    // 10 by 300 + 10.
    border->setOffsetMin({-5, -5});
    border->setOffsetMax({5, 5});
    RectTransform* inset = rig.rect("Inset", &panel->gameObject());
    // Arguments to stretch() are margins inwards, the opposite sense to the border's offsets: 400
    // - 2 * 2.5 = 395.
    inset->stretch(2.5f, 2.5f, 2.5f, 2.5f);
    rig.step();
    expectRect(border->worldRect(), {335, 805, 410, 310});
    expectRect(inset->worldRect(), {342.5f, 812.5f, 395, 295});
    EXPECT_EQ(border->offsetMin(), (Vec2{-5, -5}));
    EXPECT_EQ(border->offsetMax(), (Vec2{5, 5}));

    // The parent grows: stretched children grow with it, with the same margins.
    panel->sizeDelta = {600, 300};
    rig.step();
    expectRect(border->worldRect(), {235, 805, 610, 310});
    // The panel's anchors coincide, so its size and sizeDelta are the same number. No step is
    // needed, since setSize writes the field directly.
    panel->setSize({500, 200});
    EXPECT_EQ(panel->sizeDelta, (Vec2{500, 200}));
}

// Code that moves a UI object through its transform (tweens of the world x, re-parenting
// that keeps the screen position) must not be undone by the next layout pass.
TEST(RectLayout, MovesThroughTheTransformAreKept) {
    Rig rig;
    RectTransform* square =
        rig.rect("Square", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    rig.step();
    // The layout has to take the new world place over into anchoredPosition: the anchor is at x
    // 540, so -2160 becomes -2160 - 540 = -2700. Without that, the next pass would put the square
    // back at 540.
    square->transform().setPosition({-2160, 960, 0});
    // Several passes, to show that the conversion settles and does not add the move again each
    // time.
    rig.step(3);
    EXPECT_NEAR(square->transform().position().x, -2160, 0.01f);
    EXPECT_NEAR(square->anchoredPosition.x, -2700, 0.01f);

    RectTransform* a = rig.rect("A", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {300, 300});
    RectTransform* b = rig.rect("B", nullptr, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-200, -200}, {100, 100});
    RectTransform* icon =
        rig.rect("Icon", &a->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {50, 50});
    rig.step();
    Vec3 before = icon->transform().position();
    EXPECT_NEAR(before.x, 210, 0.01f);
    // The flag keeps the world position, so the offset from the parent must change: A's centre is
    // at (200, 200) and B's at (880, 1720), which turns the icon's (10, 0) into (-670, -1520).
    icon->transform().setParent(&b->gameObject(), true);
    rig.step();
    Vec3 after = icon->transform().position();
    EXPECT_NEAR(after.x, before.x, 0.01f);
    EXPECT_NEAR(after.y, before.y, 0.01f);
    // Kept through later passes too, now relative to the new parent.
    b->anchoredPosition = {-300, -200};
    rig.step();
    EXPECT_NEAR(icon->transform().position().x, before.x - 100, 0.01f);
}

namespace {

// A viewport, a content rectangle and a grid with numbered cells. The constructor does not step,
// so a test can still change the grid's fields; it must call step() or rebuildLayout() before it
// measures cells.
struct Grid {
    Rig rig;
    RectTransform* viewport;
    RectTransform* content;
    GridLayoutGroup* grid;
    std::vector<RectTransform*> cells;

    // The number grid of the tracing menu: 3 columns, cells of 150, spacing (110, 70),
    // padding 100, aligned to the upper centre, in a 1080 wide viewport.
    explicit Grid(int count, int w = 1080, int h = 1920) : rig(w, h) {
        viewport =
            rig.rect("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 800});
        // Anchor and pivot are both at the top centre, so a change of height moves the bottom edge
        // and leaves the top in place. The width of 880 less 2 x 100 of padding gives the 680 the
        // cells share.
        content =
            rig.rect("Content", &viewport->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {880, 100});
        grid = content->gameObject().addComponent<GridLayoutGroup>();
        grid->cellSize = {150, 150};
        grid->spacing = {110, 70};
        grid->padding = {100, 100, 100, 100};
        grid->constraint = GridConstraint::FixedColumnCount;
        grid->constraintCount = 3;
        grid->childAlignment = TextAnchor::UpperCenter;
        for (int i = 0; i < count; ++i)
            cells.push_back(rig.rect(std::to_string(i), &content->gameObject()));
    }
    // Cell position relative to the content's top-left corner, x right and y down.
    Vec2 cellTopLeft(int i) {
        // World rectangles have y up, so the distance down is the difference of the two top edges,
        // y + h. The result is in screen pixels, which equal reference units here because the
        // sizes used have a canvas scale of 1.
        Rect c = content->worldRect();
        Rect r = cells[i]->worldRect();
        return {r.x - c.x, (c.y + c.h) - (r.y + r.h)};
    }
};

} // namespace

TEST(GridLayout, FixedColumnsFromTheUpperCentre) {
    Grid g(101);
    g.rig.step();
    // 3 cells need 670 of the 680 inside the padding: 5 spare on each side.
    EXPECT_EQ(g.cellTopLeft(0), (Vec2{105, 100}));
    // One column further is 150 + 110 = 260 to the right, and one row further 150 + 70 = 220 down.
    EXPECT_EQ(g.cellTopLeft(1), (Vec2{365, 100}));
    EXPECT_EQ(g.cellTopLeft(2), (Vec2{625, 100}));
    EXPECT_EQ(g.cellTopLeft(3), (Vec2{105, 320}));
    // Index 100 is row 100 / 3 = 33 and column 100 % 3 = 1. The content is still 100 high, so rows
    // run past its bottom edge rather than being squeezed or dropped.
    EXPECT_EQ(g.cellTopLeft(100), (Vec2{365, 100 + 33 * 220}));
    for (auto* c : g.cells)
        EXPECT_EQ(c->size(), (Vec2{150, 150}));
    // Preferred height: 2 x 100 + 34 x 220 - 70.
    Vec2 pref = g.grid->preferredSize(g.content->rect());
    EXPECT_FLOAT_EQ(pref.y, 7610);
    int cols, rows;
    // The counts come back through the last two arguments: 101 cells in 3 columns round up to 34
    // rows, the last of them with two cells.
    g.grid->cellCounts(g.content->rect(), 101, cols, rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 34);
}

// The fitter takes its height from the grid's preferred size, 200 of padding plus 3 rows of 220
// less the last gap, or 790. The horizontal fit is left as it was, so the width must stay 880.
TEST(GridLayout, ContentSizeFitterGrowsTheContentWithItsGrid) {
    Grid g(9);
    auto* fit = g.content->gameObject().addComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    g.rig.step();
    EXPECT_FLOAT_EQ(g.content->size().y, 200 + 3 * 220 - 70);
    EXPECT_FLOAT_EQ(g.content->size().x, 880);
    // Works the same in a landscape window.
    Grid l(9, 1920, 1080);
    l.content->gameObject().addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    l.rig.step();
    EXPECT_FLOAT_EQ(l.content->size().y, 790);
    // The last cell, in column 2 and row 2: 105 + 2 * 260 and 100 + 2 * 220.
    EXPECT_EQ(l.cellTopLeft(8), (Vec2{625, 540}));
}

// The start corner mirrors the cells inside the block they fill, not inside the whole content.
// From the lower left, cell 0 is at y 100, the second of two rows, although the content is 500
// high.
TEST(GridLayout, CornersAxesAndFlexibleColumns) {
    struct Case {
        GridCorner corner;
        GridAxis axis;
        int index;
        Vec2 expected; // top-left in the content, no padding, no spacing, cells of 100
    };
    // 5 cells in a 300 wide content: flexible gives 3 columns, 2 rows.
    const Case cases[] = {
        {GridCorner::UpperLeft, GridAxis::Horizontal, 4, {100, 100}},
        {GridCorner::UpperRight, GridAxis::Horizontal, 0, {200, 0}},
        {GridCorner::LowerLeft, GridAxis::Horizontal, 0, {0, 100}},
        {GridCorner::LowerRight, GridAxis::Horizontal, 4, {100, 0}},
        {GridCorner::UpperLeft, GridAxis::Vertical, 1, {0, 100}},
        {GridCorner::UpperLeft, GridAxis::Vertical, 4, {0, 400}}, // a column holds all 5
    };
    for (const Case& c : cases) {
        Grid g(5);
        // The height matters for the vertical axis: 500 holds five cells of 100, so the column is
        // filled before a second one starts.
        g.content->sizeDelta = {300, 500};
        g.grid->cellSize = {100, 100};
        g.grid->spacing = {0, 0};
        g.grid->padding = {};
        g.grid->childAlignment = TextAnchor::UpperLeft;
        g.grid->constraint = GridConstraint::Flexible;
        g.grid->startCorner = c.corner;
        g.grid->startAxis = c.axis;
        g.rig.step();
        EXPECT_EQ(g.cellTopLeft(c.index), c.expected)
            << "corner " << int(c.corner) << " axis " << int(c.axis) << " cell " << c.index;
    }
}

// Filling a grid anew in one frame: the old children are destroyed at the end of the frame
// but must not take cells, and a forced rebuild places the new ones at once.
TEST(GridLayout, RefillAndRebuildInTheSameFrame) {
    Grid g(4);
    g.rig.step();
    // Marks the old cells for destruction without ending the frame, so they are still children
    // when the rebuild below runs. If they were counted, the first new cell would have index 4 and
    // land at (365, 320).
    for (auto* c : g.cells)
        g.rig.scene->destroy(&c->gameObject());
    std::vector<RectTransform*> fresh;
    for (int i = 0; i < 2; ++i)
        fresh.push_back(g.rig.rect("new" + std::to_string(i), &g.content->gameObject()));
    g.content->rebuildLayout();
    // cellTopLeft() looks cells up in this list, which must not keep pointing at the destroyed
    // ones.
    g.cells = fresh;
    // Two cells of one row, centred: (680 - 410) / 2 spare on each side.
    EXPECT_EQ(g.cellTopLeft(0), (Vec2{235, 100}));
    EXPECT_EQ(g.cellTopLeft(1), (Vec2{495, 100}));
}

TEST(GridLayout, ChildMovedByCodeStaysUntilTheGridChanges) {
    Grid g(3);
    g.rig.step();
    Vec3 p = g.cells[1]->transform().position();
    g.cells[1]->transform().setPosition({p.x, p.y + 300, 0}); // e.g. a drag
    g.rig.step(2);
    EXPECT_NEAR(g.cells[1]->transform().position().y, p.y + 300, 0.01f);
    // The fourth child goes to the second row, so cell 1 keeps its slot and p.y is still the right
    // place to return to.
    g.rig.rect("another", &g.content->gameObject()); // the grid changes: everything is placed again
    g.rig.step();
    EXPECT_NEAR(g.cells[1]->transform().position().y, p.y, 0.01f);
}

// Counts from content that a grid's arithmetic must survive: a step so small that the
// cells that fit are beyond int, and a column count near int's end.
TEST(GridLayout, ExtremeStepsAndCountsStillPlaceEveryCell) {
    {
        Grid g(3);
        g.grid->constraint = GridConstraint::Flexible;
        // 680 / 1e-20 is about 7e22 cells to a row. The count has to be limited before it is
        // turned into an int, as converting a float beyond int's range is undefined; here it ends
        // at the three children.
        g.grid->cellSize = {1e-20f, 10};
        g.grid->spacing = {0, 0};
        g.grid->childAlignment = TextAnchor::UpperLeft;
        g.rig.step();
        // Every cell fits on the first row.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(g.cellTopLeft(i).y, 100) << i;
        int cols, rows;
        g.grid->cellCounts(g.content->rect(), 3, cols, rows);
        EXPECT_EQ(cols, 3);
    }
    for (auto constraint : {GridConstraint::FixedColumnCount, GridConstraint::FixedRowCount}) {
        Grid g(3);
        g.grid->constraint = constraint;
        // The largest int: rounding up with count + columns - 1 would overflow, and a preferred
        // size for that many columns would be absurdly wide. The line count has to be cut to the
        // children there are.
        g.grid->constraintCount = 2147483647;
        g.rig.step();
        Vec2 pref = g.grid->preferredSize(g.content->rect());
        EXPECT_TRUE(std::isfinite(pref.x) && std::isfinite(pref.y));
        // One line of three, across or down.
        const bool across = constraint == GridConstraint::FixedColumnCount;
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(across ? g.cellTopLeft(i).y : g.cellTopLeft(i).x, across ? 100 : g.cellTopLeft(0).x)
                << i;
    }
}

TEST(LineLayout, VerticalStackWithSpacingAlignmentAndExpansion) {
    Rig rig;
    RectTransform* list =
        rig.rect("List", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600});
    auto* v = list->gameObject().addComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->padding = {20, 20, 30, 30};
    v->childAlignment = TextAnchor::UpperCenter;
    RectTransform* a =
        rig.rect("A", &list->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    RectTransform* b =
        rig.rect("B", &list->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    RectTransform* skip = rig.rect("Skip", &list->gameObject());
    // Without this the stack would place a third child and its preferred height would grow by that
    // child and another gap of 10.
    skip->gameObject().addComponent<LayoutElement>()->ignoreLayout = true;
    rig.step();
    Rect l = list->worldRect();
    Rect ra = a->worldRect(), rb = b->worldRect();
    EXPECT_NEAR(l.y + l.h - (ra.y + ra.h), 30, 0.01f);
    EXPECT_NEAR(ra.x - l.x, 100, 0.01f); // centred: (400 - 200) / 2
    EXPECT_NEAR(ra.y - (rb.y + rb.h), 10, 0.01f);
    // Centred in the 360 inside the side padding: 20 + (360 - 100) / 2 = 150.
    EXPECT_NEAR(rb.x - l.x, 150, 0.01f);
    EXPECT_EQ(skip->anchorMin, (Vec2{0.5f, 0.5f})); // left alone

    Vec2 pref = v->preferredSize(list->rect());
    EXPECT_FLOAT_EQ(pref.y, 60 + 100 + 10 + 50);
    // Across the stack the widest child counts, not the sum: 200 plus 20 of padding on either
    // side.
    EXPECT_FLOAT_EQ(pref.x, 40 + 200);

    // Controlled and expanded: the children share the height and fill the width.
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandWidth = v->childForceExpandHeight = true;
    rig.step();
    EXPECT_NEAR(a->size().x, 360, 0.01f);
    // Only the sum is checked, 530 after padding and the gap, so the test does not fix how the two
    // children divide it.
    EXPECT_NEAR(a->size().y + b->size().y, 600 - 60 - 10, 0.01f);
}

TEST(LineLayout, HorizontalRowFromTheLeft) {
    Rig rig;
    RectTransform* row = rig.rect("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 200});
    auto* h = row->gameObject().addComponent<HorizontalLayoutGroup>();
    h->spacing = 20;
    h->childAlignment = TextAnchor::MiddleLeft;
    std::vector<RectTransform*> items;
    // These get the rig's default size, 100 x 100 as the results show: a step of 100 + 20 along
    // the row and (200 - 100) / 2 = 50 above its bottom.
    for (int i = 0; i < 3; ++i)
        items.push_back(rig.rect("I" + std::to_string(i), &row->gameObject()));
    rig.step();
    for (int i = 0; i < 3; ++i) {
        Rect r = items[i]->worldRect();
        EXPECT_NEAR(r.x, i * 120.f, 0.01f);
        EXPECT_NEAR(r.y, 50, 0.01f);
    }
}

// Numbers a scene file gives a rectangle or a layout: beyond what a screen can use, the scene
// is refused with a line naming the file, the object, the component and the setting, and the
// scene before it stays. At the limit itself the scene loads.
TEST(ContentNumbers, AbsurdRectangleAndLayoutValuesAreRefusedWhereTheSceneIsRead) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder; the
    // removal that follows clears leftovers if an id comes round again.
    fs::path dir = fs::temp_directory_path() / ("slate-ui-numbers-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load can read it.
        std::ofstream(dir / "scenes" / (name + ".json")) << text;
    };
    // Takes a comma-separated list of component objects and hangs them on Box under Canvas, which
    // is where the "Canvas/Box" path in the expected messages comes from.
    auto box = [](const std::string& components) {
        return R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)"
               R"({"name": "Box", "components": [)" +
               components + "]}]}]}";
    };
    write("Start", R"({"objects": [{"name": "Keep"}]})");
    struct Case {
        const char* name;
        std::string text;
        const char* expected; // part of the error line after the file name
    };
    // 3.4e38 still fits a float, so looking for infinity alone would let it through. Padding
    // appears as one number, as a list and by side name, because the message points to the bad
    // value differently for each; a word in a vector is reported as a wrong form, not as a range
    // error.
    const Case cases[] = {
        {"Huge Size", box(R"({"type": "RectTransform", "sizeDelta": [1e30, 100]})"),
         "Canvas/Box / RectTransform: setting 'sizeDelta': element 0: number out of range"},
        {"Float Max Size", box(R"({"type": "RectTransform", "sizeDelta": [100, 3.4e38]})"),
         "Canvas/Box / RectTransform: setting 'sizeDelta': element 1: number out of range"},
        {"Far Position", box(R"({"type": "RectTransform", "anchoredPosition": [-2e7, 0]})"),
         "Canvas/Box / RectTransform: setting 'anchoredPosition': element 0: number out of range"},
        {"Far Anchor", box(R"({"type": "RectTransform", "anchorMin": [0, 1e8]})"),
         "Canvas/Box / RectTransform: setting 'anchorMin': element 1: number out of range"},
        {"Huge Cells", box(R"({"type": "RectTransform"}, {"type": "GridLayoutGroup", "cellSize": [1e9, 1]})"),
         "Canvas/Box / GridLayoutGroup: setting 'cellSize': element 0: number out of range"},
        {"Huge Padding",
         box(R"({"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "padding": 1e30})"),
         "Canvas/Box / VerticalLayoutGroup: setting 'padding': number out of range"},
        {"Huge Padding Side",
         box(R"({"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "padding": [0, 0, 1e12, 0]})"),
         "Canvas/Box / VerticalLayoutGroup: setting 'padding': element 2: number out of range"},
        {"Named Padding Side",
         box(R"({"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "padding": {"top": -1e9}})"),
         "Canvas/Box / VerticalLayoutGroup: setting 'padding': 'top': number out of range"},
        {"Word In A Vector", box(R"({"type": "RectTransform", "pivot": ["a", 0]})"),
         "Canvas/Box / RectTransform: setting 'pivot': expected [x, y]"},
    };
    EngineConfig c = headless();
    c.contentDir = dir;
    log::Capture logs;
    {
        Engine e(c);
        // Scene files name components by type, so the types must be registered before the first
        // load.
        registerUiComponents(e.registry());
        ASSERT_TRUE(e.loadSceneNow("Start"));
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            write(k.name, k.text);
            // Drops the messages of the row before, so that a match below must come from this
            // load.
            logs.clear();
            EXPECT_FALSE(e.loadSceneNow(k.name));
            EXPECT_TRUE(logs.containsSubstring(k.name + std::string(".json: ") + k.expected));
            EXPECT_TRUE(
                logs.contains(log::Level::Error, "Scene '" + std::string(k.name) +
                                                     "' could not be loaded; staying on the current scene."));
            EXPECT_EQ(e.activeSceneName(), "Start");
        }
        write(
            "At The Limit",
            box(R"({"type": "RectTransform", "sizeDelta": [10000000, -10000000], "anchoredPosition": [1e7, 0]})"));
        ASSERT_TRUE(e.loadSceneNow("At The Limit"));
        auto* rt = e.activeScene()->find("Canvas/Box")->getComponent<RectTransform>();
        // The limit is inclusive and applies to both signs. 1e7 is a whole number below 2^24, so a
        // float holds it exactly and the comparison can be exact.
        EXPECT_EQ(rt->sizeDelta, (Vec2{1e7f, -1e7f}));
    }
    // Runs after the block above has destroyed the engine, so the folder is not removed under a
    // live one.
    fs::remove_all(dir);
}
