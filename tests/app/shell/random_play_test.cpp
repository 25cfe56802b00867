// Every scene of the list played by a seeded random child: taps, drags, held fingers, typed
// text and keys for a few hundred frames. Nothing may crash or hang (the sanitizer preset
// runs this too) and the engine always has a scene. A longer tour from each scene goes on
// through scene changes: by the scene's own buttons and by named scenes, never ending.
#include "engine/ui/selectable.h"
#include "tests/support/shipped_content.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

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

// Most random runs above end within ten steps (an escape on the first screen asks to quit), so
// scenes are seldom left. The tour plays stretches of random input and ends each with a scene
// change: a tap on one of the shown buttons, or a scene named as a script step. A quit (a
// random tap can confirm one) starts the app again on a random scene: the tour never ends early.
class RandomTour : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomTour, ChangingScenesEveryFewHundredFramesBreaksNothing) {
    const int stretches = 12, stretchFrames = 250;
    const std::vector<std::string> scenes = shippedSceneList();
    std::mt19937_64 rng(std::hash<std::string>{}("tour " + GetParam()));
    FixtureOptions o;
    o.render = slate::platform::RenderBackend::Null;
    o.seed = 11;
    auto f = std::make_unique<SceneFixture>(o);
    ASSERT_TRUE(f->load(GetParam()));
    std::set<std::string> visited{GetParam()};
    int buttonChanges = 0, namedChanges = 0, restarts = 0;
    auto restartIfQuit = [&] {
        if (!f->engine().quitRequested()) return;
        ++restarts;
        f = std::make_unique<SceneFixture>(o);
        ASSERT_TRUE(f->load(scenes[rng() % scenes.size()]));
    };
    for (int i = 0; i < stretches; ++i) {
        ASSERT_EQ(f->play(randomScript(rng(), stretchFrames, f->width(), f->height()), stretchFrames * 2),
                  "");
        restartIfQuit();
        const std::string before = f->engine().activeSceneName();
        if (i % 2 == 0) {
            // A shown, enabled button of the scene, as a finger taps it.
            std::vector<slate::ui::Button*> shown;
            if (auto* scene = f->engine().activeScene())
                for (auto* b : scene->findObjectsOfType<slate::ui::Button>())
                    if (b->isActiveAndEnabled() && b->interactable) shown.push_back(b);
            if (!shown.empty()) f->tapObject(&shown[rng() % shown.size()]->gameObject());
        } else {
            ASSERT_EQ(f->play("scene \"" + scenes[rng() % scenes.size()] + "\"\nwait 30\n"), "");
        }
        restartIfQuit();
        f->steps(30);
        restartIfQuit();
        ASSERT_NE(f->engine().activeScene(), nullptr) << "after stretch " << i;
        const std::string now = f->engine().activeSceneName();
        EXPECT_FALSE(now.empty()) << "after stretch " << i;
        if (now != before) (i % 2 == 0 ? buttonChanges : namedChanges)++;
        visited.insert(now);
    }
    // Named scene steps always move on (unless the scene named is the one shown).
    EXPECT_GE(visited.size(), 3u) << ::testing::PrintToString(visited);
    RecordProperty("scenes_visited", static_cast<int>(visited.size()));
    RecordProperty("button_changes", buttonChanges);
    RecordProperty("named_changes", namedChanges);
    RecordProperty("restarts", restarts);
}

INSTANTIATE_TEST_SUITE_P(App, RandomTour, ::testing::ValuesIn(shippedSceneList()), sceneTestName);

} // namespace
