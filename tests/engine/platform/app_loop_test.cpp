// The frame loop in pieces: fixed-step runs never wait, a still window sleeps until something
// is due, and a wait that was chosen counts as time that passed.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/app_main.h"
#include "engine/tween/tween.h"
#include "support/real_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using slate::platform::AppLoop;

namespace {

class Loop : public ::testing::Test {
  protected:
    std::unique_ptr<AppLoop> open(std::vector<std::string> extra) {
        std::vector<std::string> args = {"slate",        "--content-dir", SLATE_TEST_CONTENT, "--data-dir",
                                         data_.string(), "--size",        "200x150"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        int code = -1;
        auto loop = AppLoop::create(static_cast<int>(argv.size()), argv.data(), code);
        EXPECT_EQ(code, 0);
        return loop;
    }
    // Runs frames until the picture is still and returns the wait the loop then chooses (the
    // last one seen if it never is). A window's first events (shown, exposed, focus) each ask for
    // a new picture, and a busy display delivers them some frames late.
    static double untilStill(AppLoop& loop) {
        double idle = 0;
        for (int i = 0; i < 600 && loop.iterate(); ++i) {
            idle = loop.waitSeconds();
            if (idle > 1.0 / 60) break;
            loop.wait();
        }
        return idle;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    fs::path data_ = fs::temp_directory_path() / ("slate-loop-" + std::to_string(::getpid()));
};

TEST_F(Loop, FixedStepRunsStepEveryFrameWithoutWaitingAndStopAtTheFrameCount) {
    auto loop = open({"--headless", "--fixed-dt", "0.02", "--frames", "5"});
    ASSERT_TRUE(loop);
    int frames = 0;
    while (loop->iterate()) {
        ++frames;
        EXPECT_EQ(loop->waitSeconds(), 0);
    }
    EXPECT_EQ(frames, 5);
    EXPECT_NEAR(loop->engine().clock().time(), 0.1, 1e-9);
    EXPECT_FALSE(loop->iterate()) << "nothing steps once the run is over";
    EXPECT_EQ(loop->engine().clock().frameCount(), 5);
    EXPECT_EQ(loop->finish(), 0);
}

TEST_F(Loop, TheFirstFrameShowsTheSceneAtItsOpeningHoweverLongTheStartTook) {
    // A scene's covering square must cover the whole first frame: the time before it (opening
    // the window, its first events) is not time of the scene's, or the square has moved.
    auto loop = open({"--headless"});
    ASSERT_TRUE(loop);
    ::usleep(60 * 1000);
    ASSERT_TRUE(loop->iterate());
    EXPECT_EQ(loop->engine().clock().time(), 0);
    ::usleep(20 * 1000);
    ASSERT_TRUE(loop->iterate());
    EXPECT_GE(loop->engine().clock().time(), 0.015) << "later frames take the time that passed";
}

// Needs a display (for example under xvfb-run); skipped otherwise.
TEST_F(Loop, AStillWindowWaitsForEventsAndAMovingOneKeepsTheFrameRate) {
    slate::testing::RealDisplay display;
    if (!display.present()) GTEST_SKIP() << "no display";
    ASSERT_TRUE(display.ready()) << "the display never answered: " << display.error();
    {
        slate::log::Capture logs;
        auto loop = open({});
        ASSERT_TRUE(loop);
        slate::Engine& engine = loop->engine();
        engine.clock().setTargetFrameRate(60);
        double idle = untilStill(*loop);
        EXPECT_GT(idle, 1.0 / 60) << "a still picture sleeps longer than a frame";
        EXPECT_LE(idle, AppLoop::kLongestIdleWait + 1e-9);

        // A tween keeps frames coming at the frame rate.
        slate::GameObject* red = engine.find("Red");
        ASSERT_NE(red, nullptr);
        slate::Tweens::of(engine).moveX(*red, 3, 0.3f);
        ASSERT_TRUE(loop->iterate());
        EXPECT_LE(loop->waitSeconds(), 1.0 / 60 + 1e-6);
        while (slate::Tweens::of(engine).runningCount() > 0 && loop->iterate())
            loop->wait();
        EXPECT_NEAR(red->transform().position().x, 3, 1e-4);

        // The time spent waiting on purpose reaches the clock in full (no stall clamp).
        ASSERT_GT(untilStill(*loop), 1.0 / 60);
        double before = engine.clock().time();
        usleep(400000);
        ASSERT_TRUE(loop->iterate());
        EXPECT_GT(engine.clock().time() - before, 0.35);
        loop->finish();
    }
    {
        // A window counting frames (--frames, or an input script's waits) keeps the frame rate.
        slate::log::Capture logs;
        auto loop = open({"--frames", "10"});
        ASSERT_TRUE(loop);
        loop->engine().clock().setTargetFrameRate(60);
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(loop->iterate());
            loop->wait();
        }
        EXPECT_LE(loop->waitSeconds(), 1.0 / 60 + 1e-6);
        loop->finish();
    }
}

} // namespace
