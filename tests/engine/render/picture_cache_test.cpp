// What the painter keeps between frames: scenes let go of what only earlier scenes drew,
// pictures are held at the size they are shown, and pictures too large to hold are reduced
// or refused with one line.
#include "render_test_support.h"

#include "engine/render/painter_sdl.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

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

// A picture listed with sized copies is drawn from the copy of its drawn size and from its own
// file at any other size (so a screen nobody measured shows what it always did); a build that
// ships only the copies draws from the smallest one no smaller, else the largest. Each file has
// a colour of its own, which shows which one was read.
TEST_F(PictureCache, APictureIsDrawnFromTheSizedCopyOfItsDrawnSize) {
    const fs::path pic = contentDir() / "pictures";
    auto copies = [&](const std::string& name) {
        for (auto [size, colour] : {std::pair{"50x25", kGreen}, {"80x40", kBlue}, {"200x100", kYellow}}) {
            fs::create_directories(pic / (std::string("@") + size));
            const int w = std::stoi(size), h = std::stoi(std::strchr(size, 'x') + 1);
            writePicture(pic / (std::string("@") + size) / name, w, h, [c = colour](int, int) { return c; });
        }
    };
    writePicture(pic / "sized.png", 100, 50, [](int, int) { return kRed; });
    copies("sized.png");
    copies("copies-only.png"); // its own file is not shipped
    // 60x30 is listed but not shipped: passed over without a word.
    std::ofstream(contentDir() / "sized_pictures.txt")
        << "# test list\n"
        << "pictures/sized.png 100x50 50x25 60x30 80x40 200x100\n"
        << "pictures/copies-only.png 100x50 50x25 60x30 80x40 200x100\n";
    struct Case {
        const char* what;
        const char* picture;
        Rect src, dst;
        Color seen;
    };
    const Case cases[] = {
        {"its own copy", "pictures/sized.png", {}, {0, 0, 50, 25}, kGreen},
        {"a copy larger than the file", "pictures/sized.png", {}, {0, 0, 200, 100}, kYellow},
        {"between copies: the file", "pictures/sized.png", {}, {0, 0, 56, 28}, kRed},
        {"larger than every copy: the file", "pictures/sized.png", {}, {0, 0, 300, 150}, kRed},
        // Trimmed along one side to fit its place, like a background: the whole would be 200 x 100.
        {"a trimmed picture, from its whole size's copy",
         "pictures/sized.png",
         {25, 0, 50, 50},
         {0, 0, 100, 100},
         kYellow},
        {"a piece of a picture, from the file",
         "pictures/sized.png",
         {25, 10, 50, 30},
         {0, 0, 100, 60},
         kRed},
        {"copies only: the next larger, past a missing one",
         "pictures/copies-only.png",
         {},
         {0, 0, 56, 28},
         kBlue},
        {"copies only, larger than all: the largest",
         "pictures/copies-only.png",
         {},
         {0, 0, 300, 150},
         kYellow},
    };
    for (const Case& c : cases) {
        showScene(c.what, [&](Painter& p) { p.drawImage(c.picture, c.src, c.dst, kWhite); });
        EXPECT_TRUE(pixelIs(renderer(), static_cast<int>(c.dst.w / 2), static_cast<int>(c.dst.h / 2), c.seen))
            << c.what;
    }
    // A copy at the drawn size is laid down as it is: nothing resized.
    showScene("Exact again", [](Painter& p) {
        p.drawImage("pictures/sized.png", {}, {0, 0, 50, 25}, kWhite);
    });
    EXPECT_EQ(painter().cachedResized(), 0);
    EXPECT_EQ(painter().imageSize("pictures/sized.png"), (Vec2{100, 50}));
    EXPECT_EQ(painter().imageSize("pictures/copies-only.png"), (Vec2{100, 50}));
    EXPECT_EQ(f.logs.countLevel(log::Level::Error) + f.logs.countLevel(log::Level::Warning), 0);
    fs::remove(contentDir() / "sized_pictures.txt");
}

// A frame that opens several pictures decodes them side by side before drawing; a picture
// among them that cannot be read is told once, as it is when drawn alone, and the others
// are drawn all the same.
TEST_F(PictureCache, AFrameOpeningManyPicturesDrawsThemAllAndTellsABadOneOnce) {
    const fs::path pic = contentDir() / "pictures";
    const Color colours[] = {kRed, kGreen, kBlue, kYellow, kWhite};
    for (int i = 0; i < 5; ++i)
        writePicture(pic / ("many-" + std::to_string(i) + ".png"), 60, 60,
                     [c = colours[i]](int, int) { return c; });
    std::ofstream(pic / "many-bad.png") << "\x89PNG\r\n\x1a\n not really";
    showScene("Many", [](Painter& p) {
        for (int i = 0; i < 5; ++i)
            p.drawImage("pictures/many-" + std::to_string(i) + ".png", {}, {i * 80.f, 0, 70, 70}, kWhite);
        p.drawImage("pictures/many-bad.png", {}, {0, 100, 70, 70}, kWhite);
    });
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(pixelIs(renderer(), i * 80 + 35, 35, colours[i])) << i;
    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 1);
    EXPECT_TRUE(f.logs.containsSubstring("Picture could not be read: pictures/many-bad.png"));
}

// The sizes pictures are drawn at, written when the painter ends, count each frame once and
// say whether the screen as it rests shows them.
TEST(DrawnPictureSizes, AreWrittenPerScreenWithTheFramesTheyWereDrawnIn) {
    const fs::path out = fs::temp_directory_path() / ("slate-drawn-" + std::to_string(::getpid()) + ".json");
    ::setenv("SLATE_DRAWN_PICTURES", out.c_str(), 1);
    {
        slate::render::detail::PainterState state;
        slate::render::detail::PictureCache cache(state);
        ::unsetenv("SLATE_DRAWN_PICTURES");
        state.width = 1080, state.height = 1920;
        ++state.frame;
        cache.noteDrawn("pictures/b.png", 20, 20); // gone before the screen came to rest
        for (int i = 0; i < 3; ++i) {
            ++state.frame;
            cache.noteDrawn("pictures/a.png", 50, 25);
            cache.noteDrawn("pictures/a.png", 50, 25); // twice in one frame: one frame
        }
        state.width = 1920, state.height = 1080;
        ++state.frame;
        cache.noteDrawn("pictures/a.png", 90, 45);
    }
    std::ifstream in(out);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    fs::remove(out);
    EXPECT_EQ(j, nlohmann::json::parse(
                     R"({"pictures/a.png": {"1080x1920": {"50x25": {"frames": 3, "resting": true}},
                                  "1920x1080": {"90x45": {"frames": 1, "resting": true}}},
              "pictures/b.png": {"1080x1920": {"20x20": {"frames": 1, "resting": false}}}})"));
}

} // namespace
} // namespace rendertest
