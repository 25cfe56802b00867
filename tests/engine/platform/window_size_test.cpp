#include "engine/platform/window_size.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace slate::platform;
namespace fs = std::filesystem;

TEST(WindowSizeTest, TheFirstWindowFitsTheUsableAreaInPortraitShape) {
    const WindowSize design{540, 960};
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

TEST(WindowSizeTest, TheChosenSizeIsRememberedAndABrokenFileIsNoSize) {
    fs::path dir = fs::temp_directory_path() / ("slate-window-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    EXPECT_FALSE(loadWindowSize(dir).has_value());
    ASSERT_TRUE(saveWindowSize(dir, {600, 900}));
    auto back = loadWindowSize(dir);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, (WindowSize{600, 900}));
    for (const char* bad : {"", "{", "[600, 900]", R"({"width": "600", "height": 900})",
                            R"({"width": 1e9, "height": 2})", R"({"width": -600, "height": 900})"}) {
        SCOPED_TRACE(bad);
        std::ofstream(dir / "window.json", std::ios::trunc) << bad;
        EXPECT_FALSE(loadWindowSize(dir).has_value());
    }
    fs::remove_all(dir);
}
