// Every scene of the list played by a seeded random child: taps, drags, held fingers, typed
// text and keys for a few hundred frames. Nothing may crash or hang (the sanitizer preset
// runs this too) and the engine always has a scene.
#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;
using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;

// An input script of about `frames` frames from a seed.
std::string randomScript(uint64_t seed, int frames, int w, int h) {
    std::mt19937_64 rng(seed);
    auto x = [&] { return std::uniform_int_distribution<int>(0, w - 1)(rng); };
    auto y = [&] { return std::uniform_int_distribution<int>(0, h - 1)(rng); };
    static const char* const texts[] = {"a", "Asha", "९८७", "कि", "12345", "  ", "\\\"", "x@y.z", "😀"};
    std::string s;
    int used = 0;
    while (used < frames) {
        int pick = std::uniform_int_distribution<int>(0, 99)(rng);
        if (pick < 45) {
            s += "tap " + std::to_string(x()) + " " + std::to_string(y()) + "\n";
            used += 2;
        } else if (pick < 65) {
            int steps = std::uniform_int_distribution<int>(1, 12)(rng);
            s += "drag " + std::to_string(x()) + " " + std::to_string(y()) + " " + std::to_string(x()) + " " +
                 std::to_string(y()) + " " + std::to_string(steps) + "\n";
            used += steps + 2;
        } else if (pick < 72) {
            s += "down " + std::to_string(x()) + " " + std::to_string(y()) + "\nwait 3\nmove " +
                 std::to_string(x()) + " " + std::to_string(y()) + "\nup " + std::to_string(x()) + " " +
                 std::to_string(y()) + "\n";
            used += 6;
        } else if (pick < 82) {
            s += std::string("text \"") + texts[std::uniform_int_distribution<int>(0, 8)(rng)] + "\"\n";
            used += 1;
        } else if (pick < 85) {
            s += "key space\n";
            used += 1;
        } else if (pick < 86) {
            s += "key escape\n"; // back: may leave the scene, or ask to quit on the first one
            used += 1;
        } else {
            int n = std::uniform_int_distribution<int>(1, 20)(rng);
            s += "wait " + std::to_string(n) + "\n";
            used += n;
        }
    }
    return s;
}

std::vector<std::string> loaded(const slate::log::Capture& c) {
    std::vector<std::string> out;
    for (auto& l : c.lines())
        if (l.text.rfind("Scene loaded: ", 0) == 0) out.push_back(l.text.substr(14));
    return out;
}

class RandomPlay : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomPlay, ASeededRandomChildBreaksNothing) {
    const int frames = 300;
    FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    o.seed = 7;
    SceneFixture f(o);
    ASSERT_TRUE(f.load(GetParam()));
    // The seed is the scene's name: a failure replays with the same script.
    std::string script = randomScript(std::hash<std::string>{}(GetParam()), frames, f.width(), f.height());
    ASSERT_EQ(f.play(script, frames * 2), "");
    if (f.engine().quitRequested()) return; // an escape on the first screen may end the app
    ASSERT_NE(f.engine().activeScene(), nullptr);
    f.steps(5);
    EXPECT_FALSE(f.engine().activeSceneName().empty())
        << "scenes: " << ::testing::PrintToString(loaded(f.logs));
}

INSTANTIATE_TEST_SUITE_P(App, RandomPlay, ::testing::ValuesIn(shippedSceneList()), sceneTestName);

} // namespace
