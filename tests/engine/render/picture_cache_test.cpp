// What the painter keeps between frames: scenes let go of what only earlier scenes drew,
// pictures are held at the size they are shown, and pictures too large to hold are reduced
// or refused with one line.
#include "render_test_support.h"

#include "engine/render/painter_sdl.h"

#include <fstream>

namespace rendertest {
namespace {

class PictureCache : public RenderTest {
  protected:
    SdlPainter& painter() { return *dynamic_cast<SdlPainter*>(&renderer().painter()); }

    // A fresh scene whose only drawing is fn (overlay pixels).
    void showScene(const std::string& name, std::function<void(Painter&)> fn) {
        scene = &f.emptyScene(name);
        sketch([fn](DrawContext& ctx) { fn(ctx.painter); });
        frame();
        frame();
    }
    void busyScene(const std::string& name) {
        showScene(name, [](Painter& p) {
            p.drawImage("pictures/big-stripes.png", {}, {0, 0, 300, 300}, kWhite);
            p.drawImage("pictures/red.png", {}, {300, 0, 77, 41}, Color{1, 1, 1, 0.5f});
            p.fillCircle({200, 200}, 60, kGreen);
            p.fillRoundRect({10, 200, 150, 80}, 30, kYellow);
            TextStyle t;
            t.size = 40;
            t.outlineWidth = 3;
            p.drawText("Hello", t, {0, 0, 400, 100});
        });
    }
    void quietScene() {
        showScene("Quiet", [](Painter& p) { p.drawImage("pictures/blue.png", {}, {0, 0, 50, 50}, kWhite); });
    }

    // The file gets a PNG header claiming w x h pixels; the pixel data is never reached.
    static fs::path claimedPicture(int w, int h) {
        fs::path file = contentDir() / "pictures" / "claims-huge.png";
        std::ofstream out(file, std::ios::binary);
        const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
        out.write(reinterpret_cast<const char*>(sig), sizeof sig);
        for (uint32_t v : {static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
            for (int shift = 24; shift >= 0; shift -= 8)
                out.put(static_cast<char>((v >> shift) & 0xff));
        const unsigned char rest[] = {8, 6, 0, 0, 0, 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(rest), sizeof rest);
        return file;
    }
};

TEST_F(PictureCache, ASceneKeepsOnlyWhatItDrawsAndToursDoNotGrow) {
    busyScene("First");
    const size_t busy = painter().cachedBytes();
    EXPECT_GT(busy, size_t(300 * 300 * 4));
    EXPECT_TRUE(pixelIs(renderer(), 200, 200, kGreen));

    quietScene();
    const size_t quiet = painter().cachedBytes();
    EXPECT_EQ(painter().cachedPictures(), 1);
    EXPECT_EQ(painter().cachedTexts(), 0);
    EXPECT_EQ(painter().cachedResized(), 1);
    EXPECT_LT(quiet, busy / 4);
    EXPECT_TRUE(pixelIs(renderer(), 25, 25, kBlue));
    EXPECT_TRUE(pixelIs(renderer(), 200, 200, renderer().defaultBackground));

    // Round and round: every visit holds what the first one did.
    for (int round = 0; round < 3; ++round) {
        busyScene("Second");
        EXPECT_EQ(painter().cachedBytes(), busy) << round;
        EXPECT_TRUE(pixelIs(renderer(), 200, 200, kGreen));
        quietScene();
        EXPECT_EQ(painter().cachedBytes(), quiet) << round;
    }
}

TEST_F(PictureCache, PicturesAreHeldOnceAtTheSizeTheyAreShown) {
    auto* s = sprite("Stripes", "pictures/big-stripes.png", {0, 0, 0});
    s->transform().setLocalScale({0.25f, 0.25f, 1}); // 512 px picture, 5.12 units: drawn 128 px wide
    frame();
    EXPECT_GT(painter().decodedBytes(), 0u);
    // A still screen is not drawn again, but the decoded picture still goes.
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_EQ(renderer().lastFrame().drew, false);
    EXPECT_EQ(painter().decodedBytes(), 0u);
    EXPECT_EQ(painter().cachedResized(), 1);

    // A new size needs the picture again: it is decoded anew and drawn right.
    s->transform().setLocalScale({0.5f, 0.5f, 1});
    frame();
    frame();
    EXPECT_EQ(painter().cachedResized(), 2);
    EXPECT_FALSE(pixelIs(renderer(), 76, 150, kBackground, 0)); // 256 px wide: from x = 72
    EXPECT_TRUE(pixelIs(renderer(), 68, 150, kBackground));
}

TEST_F(PictureCache, AnOverlargePictureIsReducedAndAnAbsurdOneRefused) {
    // Taller than any picture may be: halved until it fits, keeping its own size for layout.
    writePicture(contentDir() / "pictures" / "very-tall.png", 40, 20000,
                 [](int, int y) { return y < 10000 ? kRed : kBlue; });
    Vec2 size;
    sketch([&](DrawContext& ctx) {
        size = ctx.painter.imageSize("pictures/very-tall.png");
        ctx.painter.drawImage("pictures/very-tall.png", {0, 9000, 40, 2000}, {0, 0, 400, 300}, kWhite);
        ctx.painter.drawImage("pictures/claims-huge.png", {}, {0, 0, 400, 300}, kWhite);
    });
    claimedPicture(100000, 100000);
    frame();
    frame();
    EXPECT_EQ(size, (Vec2{40, 20000}));
    EXPECT_TRUE(pixelIs(renderer(), 200, 60, kRed, 12));
    EXPECT_TRUE(pixelIs(renderer(), 200, 240, kBlue, 12));
    EXPECT_EQ(
        f.logs.count("Picture pictures/very-tall.png is 40 x 20000 pixels, more than a picture may have "
                     "(16 Mpx, 16384 a side); it is shown reduced to 20 x 10000."),
        1);
    EXPECT_EQ(
        f.logs.count("Picture pictures/claims-huge.png is 100000 x 100000 pixels, too large to load (24 Mpx "
                     "at most); it is left out."),
        1);
}

} // namespace
} // namespace rendertest
