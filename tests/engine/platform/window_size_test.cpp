/*
 * Checks how a window size is picked, shrunk to the screen and remembered between runs.
 * chooseWindowSize starts from a remembered size or else the design size, and fitRequestedSize
 * from a size given by the user; an empty optional means that nothing was remembered or the
 * display gave no answer. The last test saves a size to a folder and loads it back, then puts
 * broken text in window.json, which must load as no size.
 */
#include "engine/platform/window_size.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace slate::platform;
namespace fs = std::filesystem;

TEST(WindowSizeTest, TheFirstWindowFitsTheUsableAreaInPortraitShape) {
    const WindowSize design{540, 960};
    // The margin gets smaller with the screen: a height of 770 leaves 710, 30 px a side, and a
    // width of 400 leaves 368, 16 px a side. The other side follows from 9:16, as in 710 * 9 / 16
    // = 399. A remembered size gets no margin: 800 x 1000 on a height of 800 becomes 640 x 800.
    struct Case {
        const char* name;
        std::optional<WindowSize> remembered, usable;
        WindowSize want;
    } cases[] = {
        // 1280 x 800 laptop: 32 px margins leave 736 px of height, 9:16 kept.
        {"laptop 1280x800", {}, WindowSize{1280, 800}, {414, 736}},
        {"laptop under a 30 px panel", {}, WindowSize{1280, 770}, {399, 710}},
        {"tall monitor keeps the design size", {}, WindowSize{1920, 1200}, {540, 960}},
        {"narrow screen fits by width", {}, WindowSize{400, 1000}, {368, 654}},
        {"no display answer: design size", {}, {}, {540, 960}},
        {"remembered size that fits is kept, margin or not",
         WindowSize{700, 780},
         WindowSize{1280, 800},
         {700, 780}},
        {"remembered size on a smaller screen shrinks, shape kept",
         WindowSize{800, 1000},
         WindowSize{1280, 800},
         {640, 800}},
        {"remembered nonsense is ignored", WindowSize{3, 5}, WindowSize{1280, 800}, {414, 736}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSize got = chooseWindowSize(c.remembered, c.usable, design);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        if (c.usable) {
            EXPECT_LE(got.width, c.usable->width);
            EXPECT_LE(got.height, c.usable->height);
        }
    }
}

TEST(WindowSizeTest, AGivenSizeLargerThanTheScreenShrinksToFitInItsOwnShape) {
    // A size that has to shrink also gets the margin, while one that fits is left alone. For 1000
    // x 900 the height is the limit: 736 * 1000 / 900 = 817.8, and the fraction is dropped to give
    // 817.
    struct Case {
        const char* name;
        WindowSize requested;
        std::optional<WindowSize> usable;
        WindowSize want;
    } cases[] = {
        {"phone size on an 800 px laptop", {1080, 1920}, WindowSize{1280, 800}, {414, 736}},
        {"landscape too wide", {3000, 1000}, WindowSize{1280, 800}, {1216, 405}},
        {"one side too large is enough", {1000, 900}, WindowSize{1280, 800}, {817, 736}},
        {"a size that fits is kept, even without a margin", {1280, 800}, WindowSize{1280, 800}, {1280, 800}},
        {"no display answer: as given", {1080, 1920}, {}, {1080, 1920}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowSize got = fitRequestedSize(c.requested, c.usable);
        EXPECT_EQ(got, c.want) << got.width << "x" << got.height;
        // The shape stays within a pixel of rounding.
        EXPECT_NEAR(double(got.width) / got.height, double(c.requested.width) / c.requested.height, 0.01);
    }
}

TEST(WindowSizeTest, TheChosenSizeIsRememberedAndABrokenFileIsNoSize) {
    fs::path dir = fs::temp_directory_path() / ("slate-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A folder without the file is the normal first start and counts as no size, not as an error.
    EXPECT_FALSE(loadWindowSize(dir).has_value());
    ASSERT_TRUE(saveWindowSize(dir, {600, 900}));
    auto back = loadWindowSize(dir);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (WindowSize{600, 900}));
    for (const char* bad : {"", "{", "[600, 900]", R"({"width": "600", "height": 900})",
                            R"({"width": 1e9, "height": 2})", R"({"width": -600, "height": 900})"}) {
        SCOPED_TRACE(bad);
        // Each bad text replaces the one before, and the unnamed stream closes the file at the end
        // of the statement, before it is loaded.
        std::ofstream(dir / "window.json", std::ios::trunc) << bad;
        EXPECT_FALSE(loadWindowSize(dir).has_value());
    }
    fs::remove_all(dir);
}
