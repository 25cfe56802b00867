// Painter primitives drawn through an overlay drawable, checked pixel by pixel.
#include "render_test_support.h"

#include "engine/render/painter_sdl.h"
#include "engine/render/resample_impl.h"

#include <limits>

namespace rendertest {
namespace {

class PainterDraw : public RenderTest {
  protected:
    void draw(std::function<void(Painter&)> fn) {
        sketch([fn](DrawContext& ctx) { fn(ctx.painter); });
        frame();
    }
};

TEST_F(PainterDraw, CirclesAndRoundedBoxesHaveSoftEdges) {
    draw([](Painter& p) {
        p.fillCircle({100, 100}, 40, kRed);
        p.fillRoundRect({200, 60, 150, 80}, 20, kBlue);
        p.strokeRoundRect({200, 180, 150, 80}, 20, 6, kGreen);
    });
    f.screenshot((outputDir() / "shapes.png").string());
    EXPECT_TRUE(pixelIs(renderer(), 100, 100, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 100, 62, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 100, 57, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 70, 70, kBackground)); // the circle, not its bounding box
    // An edge pixel is a blend, neither inside nor outside colour.
    Color edge = renderer().readPixel(128, 128);
    EXPECT_FALSE(near(edge, kRed, 20)) << describe(edge);
    EXPECT_FALSE(near(edge, kBackground, 20)) << describe(edge);

    EXPECT_TRUE(pixelIs(renderer(), 275, 100, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 201, 100, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 202, 62, kBackground));  // rounded corner
    EXPECT_TRUE(pixelIs(renderer(), 203, 220, kGreen));      // left side of the outline
    EXPECT_TRUE(pixelIs(renderer(), 275, 220, kBackground)); // inside the outline
    EXPECT_TRUE(pixelIs(renderer(), 275, 182, kGreen));
}

TEST_F(PainterDraw, ClipsNestAndIntersect) {
    draw([](Painter& p) {
        p.pushClip({50, 50, 100, 100});
        p.fillRect({0, 0, 400, 300}, kRed);
        p.pushClip({100, 100, 200, 200}); // intersects to 100..150
        p.fillRect({0, 0, 400, 300}, kBlue);
        p.pushClip({300, 0, 10, 10}); // outside the current clip: nothing at all
        p.fillRect({0, 0, 400, 300}, kGreen);
        p.fillCircle({120, 120}, 50, kGreen);
        p.popClip();
        p.popClip();
        p.popClip();
        p.fillRect({350, 250, 20, 20}, kYellow);
    });
    EXPECT_TRUE(pixelIs(renderer(), 60, 60, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 120, 120, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 160, 160, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 40, 40, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 305, 5, kBackground));
    EXPECT_TRUE(pixelIs(renderer(), 360, 260, kYellow));
}

// A rectangle that starts and ends between pixels covers the pixels between its rounded edges,
// as the page's GPU covers them; the software renderer alone truncates its corner and its size
// apart (the first bar was drawn a pixel to the left, the second one pixel wide).
TEST_F(PainterDraw, RectanglesBetweenPixelsCoverThePixelsOfTheirRoundedEdges) {
    draw([](Painter& p) {
        p.fillRect({10.6f, 20, 2.3f, 10}, kRed);
        p.fillRect({30.4f, 20, 1.8f, 10}, kBlue);
        p.fillRect({50.2f, 20, 0.2f, 10}, kGreen); // holds no pixel's middle
    });
    struct Case {
        int x;
        Color want;
    };
    for (const Case& c :
         {Case{10, kBackground}, Case{11, kRed}, Case{12, kRed}, Case{13, kBackground}, Case{29, kBackground},
          Case{30, kBlue}, Case{31, kBlue}, Case{32, kBackground}, Case{50, kBackground}})
        EXPECT_TRUE(pixelIs(renderer(), c.x, 25, c.want))
            << "x " << c.x << ": " << describe(renderer().readPixel(c.x, 25));
}

TEST_F(PainterDraw, NineSliceKeepsBordersAndStretchesTheMiddle) {
    draw([](Painter& p) {
        p.drawImageSliced("pictures/frame.png", {10, 10, 10, 10}, {50, 50, 200, 100}, kWhite, 1);
        p.drawImageSliced("pictures/frame.png", {10, 10, 10, 10}, {300, 50, 60, 60}, kWhite, 2);
    });
    f.screenshot((outputDir() / "nine-slice.png").string());
    EXPECT_TRUE(pixelIs(renderer(), 55, 55, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 58, 100, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 61, 100, kYellow));
    EXPECT_TRUE(pixelIs(renderer(), 150, 100, kYellow));
    EXPECT_TRUE(pixelIs(renderer(), 241, 100, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 150, 145, kGreen));
    // At scale 2 the border is 20 px wide.
    EXPECT_TRUE(pixelIs(renderer(), 318, 80, kGreen));
    EXPECT_TRUE(pixelIs(renderer(), 330, 80, kYellow));
}

TEST_F(PainterDraw, PicturesScaleDownSmoothlyAndQuadsMap) {
    draw([](Painter& p) {
        // 4-pixel stripes at 1/8 size average out to one even colour.
        p.drawImage("pictures/big-stripes.png", {}, {20, 20, 64, 64}, kWhite);
        // halves.png turned a quarter clockwise: the red top lands on the right.
        p.drawImageQuad("pictures/halves.png", {},
                        {Vec2{300, 100}, Vec2{300, 200}, Vec2{200, 200}, Vec2{200, 100}}, kWhite);
        // A skewed quad still covers its area.
        p.drawImageQuad("pictures/red.png", {},
                        {Vec2{100, 200}, Vec2{180, 200}, Vec2{200, 280}, Vec2{120, 280}}, kWhite);
    });
    f.screenshot((outputDir() / "pictures.png").string());
    Color mixed = renderer().readPixel(50, 50);
    Color even{0.5f, 0.5f, 1};
    EXPECT_TRUE(near(mixed, even, 30)) << describe(mixed);
    EXPECT_TRUE(pixelIs(renderer(), 275, 150, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 225, 150, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 150, 240, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 105, 270, kBackground));
}

TEST_F(PainterDraw, ImageSizeAndMissingPictures) {
    Vec2 size, missing;
    draw([&](Painter& p) {
        size = p.imageSize("pictures/frame.png");
        missing = p.imageSize("pictures/nothing.png");
        p.drawImage("pictures/nothing.png", {}, {0, 0, 100, 100}, kWhite);
        p.drawImageSliced("pictures/nothing.png", {1, 1, 1, 1}, {0, 0, 100, 100}, kWhite, 1);
    });
    EXPECT_EQ(size, (Vec2{30, 30}));
    EXPECT_EQ(missing, (Vec2{0, 0}));
    EXPECT_EQ(f.logs.count("Picture not found: pictures/nothing.png"), 1);
    EXPECT_TRUE(pixelIs(renderer(), 50, 50, kBackground));
}

TEST_F(PainterDraw, AnimatedSizesAreDrawnWithoutFillingTheCache) {
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    auto* s = sprite("Pulse", "pictures/sides.png", {0, 0, 0});
    for (int i = 0; i < 30; ++i) {
        s->transform().setLocalScale({1 + 0.02f * i, 1 + 0.02f * i, 1});
        frame();
        // Right at every size: red on the left, blue on the right.
        int half = static_cast<int>(50 * (1 + 0.02f * i));
        ASSERT_TRUE(pixelIs(renderer(), 200 - half + 3, 150, kRed)) << i;
        ASSERT_TRUE(pixelIs(renderer(), 200 + half - 3, 150, kBlue)) << i;
    }
    EXPECT_LE(painter->cachedResized(), 2);
    // Once it holds still, the size gets its own smooth copy.
    frame();
    frame();
    EXPECT_GE(painter->cachedResized(), 1);
    EXPECT_TRUE(pixelIs(renderer(), 200 - 75, 150, kRed));
}

// Every tap greys a picture and fades it back; each step of the fade holds for two frames.
TEST_F(PainterDraw, TintsFadingAfterEveryTapKeepFewCopiesAndTheSamePixels) {
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    Color tint = kWhite;
    sketch([&tint](DrawContext& ctx) {
        ctx.painter.drawImage("pictures/white.png", {}, {50, 50, 150, 150}, tint);
    });
    frame();
    frame();
    for (int tap = 0; tap < 6; ++tap) {
        for (int k = 0; k < 8; ++k) {
            const float v = 0.6f + 0.05f * static_cast<float>(k + tap % 2);
            tint = Color{v, v, v, 1};
            frame();
            frame();
            ASSERT_TRUE(pixelIs(renderer(), 120, 120, tint, 1)) << tap << " " << k;
        }
        tint = kWhite;
        frame();
        frame();
    }
    EXPECT_LE(painter->cachedResized(), 1 + SdlPainter::kTintsPerCopy);
}

// More sizes held than the budget takes: the oldest copies go, the one shown stays right.
TEST_F(PainterDraw, ResizedCopiesStayUnderTheirBudget) {
    auto* painter = dynamic_cast<SdlPainter*>(&renderer().painter());
    ASSERT_NE(painter, nullptr);
    int w = 300;
    sketch([&w](DrawContext& ctx) {
        ctx.painter.drawImage("pictures/big-stripes.png", {}, {0, 0, float(w), 299}, kWhite);
    });
    const size_t copy = 400 * 300 * 4;
    const int sizes = static_cast<int>(painter->resizedBudget() / copy) + 10;
    for (int i = 0; i < sizes; ++i) {
        w = 300 + i % 100;
        frame();
        frame();
        ASSERT_LE(painter->cachedResizedBytes(), painter->resizedBudget()) << i;
    }
    EXPECT_LT(painter->cachedResized(), sizes);
    EXPECT_TRUE(pixelIs(renderer(), 1, 150, kBlue));
}

// Opaque triangles are filled rather than blended: the same colour, and what is drawn after them
// (a translucent box, a translucent triangle) still blends.
TEST_F(PainterDraw, OpaqueTrianglesFillAndLaterDrawingStillBlends) {
    draw([](Painter& p) {
        auto tri = [](float x, float y, uint8_t alpha) {
            return std::vector<ColorVertex>{ColorVertex{{x, y}, 200, 40, 30, alpha},
                                            ColorVertex{{x + 120, y}, 200, 40, 30, alpha},
                                            ColorVertex{{x, y + 120}, 200, 40, 30, alpha}};
        };
        p.fillRect({0, 0, 400, 300}, kBlue);
        p.drawTriangles(tri(10, 10, 255));
        p.drawTriangles(tri(200, 10, 128));
        p.fillRect({20, 20, 30, 30}, Color{1, 1, 1, 0.5f});
    });
    EXPECT_TRUE(pixelIs(renderer(), 60, 15, Color::rgb255(200, 40, 30), 0));
    EXPECT_TRUE(pixelIs(renderer(), 30, 30, Color::rgb255(228, 148, 143), 2)) << "the box blends over it";
    EXPECT_TRUE(pixelIs(renderer(), 210, 20, Color::rgb255(100, 20, 142), 2)) << "the translucent one blends";
    EXPECT_TRUE(pixelIs(renderer(), 150, 150, kBlue, 0));
}

TEST_F(PainterDraw, AbsurdSizesNeitherCrashNorHang) {
    // Sizes a content file can produce: far larger than any screen, infinite, not a number.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (float big : {1e30f, -1e30f, inf, -inf, nan, 3e9f}) {
        draw([big](Painter& p) {
            p.fillRect({-big, -big, big * 2, big}, kRed);
            p.fillRoundRect({0, 0, big, big}, big, kRed);
            p.strokeRoundRect({-big, 0, big, big}, big / 4, big, kRed);
            p.fillCircle({big, 0}, big, kRed);
            p.drawLine({{0, 0}, {big, big}, {-big, 3}}, big, kRed);
            p.drawTriangles({ColorVertex{{0, 0}}, ColorVertex{{big, 0}}, ColorVertex{{0, big}}});
            p.drawImage("pictures/sides.png", {}, {-big, 0, big, big}, kWhite);
            p.drawImage("pictures/sides.png", {0, 0, big, big}, {0, 0, 100, 100}, kWhite);
            p.drawImageQuad("pictures/sides.png", {},
                            {Vec2{0, 0}, Vec2{big, 10}, Vec2{big, big}, Vec2{-10, big}}, kWhite);
            p.drawImageSliced("pictures/frame.png", {10, 10, 10, 10}, {0, 0, big, big}, kWhite, big);
            p.drawImageQuadMasked(
                "pictures/sides.png", {}, {Vec2{0, 0}, Vec2{big, 0}, Vec2{big, big}, Vec2{0, big}}, kWhite,
                {MaskShape{"", {Vec2{0, 0}, Vec2{50, 0}, Vec2{50, 50}, Vec2{0, 50}}}}, false);
            TextStyle t;
            t.size = big;
            t.outlineWidth = big;
            t.shadowOffset = {big, big};
            t.wrap = true;
            p.drawText("Aa", t, {big, big, big, big});
            p.measureText("Aa", t, big);
            p.pushClip({-big, -big, big, big});
            p.fillRect({0, 0, 10, 10}, kBlue);
            p.popClip();
        });
    }
    // What is merely huge still shows where it covers the screen.
    draw([](Painter& p) {
        p.fillCircle({200, -1e9f}, 2e9f, kGreen);
        p.drawImage("pictures/sides.png", {}, {200 - 1e7f, 0, 2e7f, 150}, kWhite);
    });
    EXPECT_TRUE(pixelIs(renderer(), 150, 75, kRed));
    EXPECT_TRUE(pixelIs(renderer(), 250, 75, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 200, 250, kGreen));
}

TEST(Resample, ShrinkingAveragesAndMirroringFlips) {
    // 4x2: a red column, a blue column, repeated; shrinking to 2x1 averages each pair.
    const uint32_t R = 0xffff0000u, B = 0xff0000ffu, T = 0x00000000u;
    std::vector<uint32_t> px{R, B, R, B, R, B, R, B};
    auto half = render::detail::resample(px.data(), 4, 0, 0, 4, 2, 2, 1);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0], 0xff800080u);
    EXPECT_EQ(half[1], 0xff800080u);
    // Transparent neighbours do not darken the colour, they only lower the alpha.
    std::vector<uint32_t> edge{R, T};
    EXPECT_EQ(render::detail::resample(edge.data(), 2, 0, 0, 2, 1, 1, 1)[0], 0x80ff0000u);
    // Mirroring and a source region.
    std::vector<uint32_t> row{T, R, B, T};
    auto flipped = render::detail::resample(row.data(), 4, 1, 0, 2, 1, 2, 1, true, false);
    EXPECT_EQ(flipped[0], B);
    EXPECT_EQ(flipped[1], R);
    // Growing keeps the ends exact.
    auto grown = render::detail::resample(row.data(), 4, 1, 0, 2, 1, 8, 1);
    EXPECT_EQ(grown[0], R);
    EXPECT_EQ(grown[7], B);
}

// A window of a resize is that part of the whole resize, bit for bit, shrinking or growing,
// mirrored or not, at the edges and in the middle.
TEST(Resample, AWindowIsThatPartOfTheWholeResize) {
    const int W = 37, H = 23;
    std::vector<uint32_t> px(static_cast<size_t>(W) * H);
    for (int i = 0; i < W * H; ++i) // varied colours and alphas
        px[static_cast<size_t>(i)] = (static_cast<uint32_t>((i * 37) % 256) << 24) |
                                     static_cast<uint32_t>((i * 2654435761u) & 0xffffffu);
    struct Case {
        int dw, dh;
        bool flipX, flipY;
        render::detail::OutputWindow window;
    };
    const Case cases[] = {
        {90, 61, false, false, {0, 0, 90, 61}},   // grown, the whole of it
        {90, 61, false, false, {13, 7, 40, 20}},  // grown, a middle part
        {90, 61, true, true, {50, 41, 40, 20}},   // mirrored, up to the far corner
        {17, 11, false, true, {0, 3, 17, 5}},     // shrunk, a band
        {17, 11, true, false, {16, 10, 1, 1}},    // shrunk, the last pixel
        {90, 61, false, false, {80, 55, 30, 30}}, // reaching past the edge: cut to it
    };
    for (const Case& c : cases) {
        const auto whole = render::detail::resample(px.data(), W, 0, 0, W, H, c.dw, c.dh, c.flipX, c.flipY);
        const auto part =
            render::detail::resampleWindow(px.data(), W, 0, 0, W, H, c.dw, c.dh, c.flipX, c.flipY, c.window);
        const int w = std::min(c.window.w, c.dw - c.window.x), h = std::min(c.window.h, c.dh - c.window.y);
        ASSERT_EQ(part.size(), static_cast<size_t>(w) * h) << c.window.x << ',' << c.window.y;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(part[static_cast<size_t>(y) * w + x],
                          whole[static_cast<size_t>(c.window.y + y) * c.dw + c.window.x + x])
                    << "window " << c.window.x << ',' << c.window.y << " at " << x << ',' << y;
    }
}

} // namespace
} // namespace rendertest
