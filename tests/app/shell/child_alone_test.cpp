// A child alone with the phone: from every screen a child is shown, a seeded random child
// (taps, drags, two-finger touches, every key, typed text) plays for 20,000 frames and must
// never reach a grown-ups' screen, open a web link, send anything to a server, change a
// grown-up's setting or close the app. Every address the app may talk to points at a local
// collector, so a request of any kind would be seen.
#include "engine/core/messages.h"
#include "engine/input/input.h"
#include "tests/support/shipped_content.h"
#include "tools/form-collector/collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>

namespace {

using slate::testing::FixtureOptions;
using slate::testing::SceneFixture;
using slate::testing::sceneTestName;
using slate::testing::shippedSceneList;

// Reached only through the adult gate.
const std::set<std::string> kGrownUpScenes = {"PhoneLogin",    "LoginNew",       "StudentForm",
                                              "BooksFeedback", "QuizFeedback",   "Children",
                                              "Progress",      "TracingOptions", "OfflineUse"};

std::vector<std::string> childScenes() {
    std::vector<std::string> out;
    for (const auto& s : shippedSceneList())
        if (!kGrownUpScenes.count(s)) out.push_back(s);
    return out;
}

// One random child: a gesture at a time, each lasting a few frames.
class Monkey {
  public:
    Monkey(uint64_t seed, int w, int h) : rng_(seed), w_(w), h_(h) {}

    void beforeFrame(slate::Input& in) {
        if (framesLeft_ > 0) {
            --framesLeft_;
            for (size_t i = 0; i < fingers_.size(); ++i) {
                fingers_[i] = nudge(fingers_[i]);
                in.touchMove(static_cast<int>(i), fingers_[i]);
            }
            if (mouseHeld_) in.mouseMove(mouse_ = nudge(mouse_));
            if (framesLeft_ == 0) release(in);
            return;
        }
        const int pick = between(0, 99);
        if (pick < 35) { // a tap, by finger or mouse
            if (between(0, 1)) {
                fingers_ = {point()};
                in.touchDown(0, fingers_[0]);
                framesLeft_ = 1;
            } else {
                in.mouseButtonDown(mouse_ = point());
                mouseHeld_ = true;
                framesLeft_ = 1;
            }
        } else if (pick < 55) { // a drag
            in.mouseButtonDown(mouse_ = point());
            mouseHeld_ = true;
            framesLeft_ = between(2, 30);
        } else if (pick < 70) { // two or three fingers at once
            const int n = between(2, 3);
            fingers_.clear();
            for (int i = 0; i < n; ++i) {
                fingers_.push_back(point());
                in.touchDown(i, fingers_.back());
            }
            framesLeft_ = between(1, 40);
        } else if (pick < 88) { // any key
            in.keyDown(static_cast<slate::Key>(between(0, static_cast<int>(slate::Key::Count) - 1)));
        } else if (pick < 92) {
            static const char* const texts[] = {"a", " ", "7", "९", "Zz", "\n"};
            in.text(texts[between(0, 5)]);
        } // else: a frame without input
    }
    void release(slate::Input& in) {
        for (size_t i = 0; i < fingers_.size(); ++i)
            in.touchUp(static_cast<int>(i), fingers_[i]);
        fingers_.clear();
        if (mouseHeld_) in.mouseButtonUp(mouse_);
        mouseHeld_ = false;
    }

  private:
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
    slate::Vec2 point() {
        return {static_cast<float>(between(0, w_ - 1)), static_cast<float>(between(0, h_ - 1))};
    }
    slate::Vec2 nudge(slate::Vec2 p) {
        p.x = std::clamp(p.x + static_cast<float>(between(-40, 40)), 0.0f, static_cast<float>(w_ - 1));
        p.y = std::clamp(p.y + static_cast<float>(between(-40, 40)), 0.0f, static_cast<float>(h_ - 1));
        return p;
    }

    std::mt19937_64 rng_;
    int w_, h_;
    int framesLeft_ = 0;
    std::vector<slate::Vec2> fingers_;
    slate::Vec2 mouse_;
    bool mouseHeld_ = false;
};

class ChildAlone : public ::testing::TestWithParam<std::string> {};

TEST_P(ChildAlone, RandomPlayNeverReachesWhatIsForGrownUps) {
    const int frames = 20000;
    slate::tools::FormCollector collector(slate::tools::CollectorMode::Ok);
    const std::string local = "http://127.0.0.1:" + std::to_string(collector.start());

    FixtureOptions o = slate::testing::nullRender();
    o.seed = 23;
    SceneFixture f(o);
    for (const char* s :
         {"studentFormURL", "feedbackFormURL", "phoneAuthIdentityToolkitURL", "phoneAuthSecureTokenURL"})
        f.engine().setSetting(s, local + "/" + s);
    f.engine().setSetting("phoneAuthApiKey", "test-key"); // every option shown
    std::vector<std::string> opened;
    f.engine().urlOpener = [&](const std::string& u) { opened.push_back(u); };
    // A set-up phone, as a child gets it from a parent.
    f.prefs().setInt("RegistrationCompleted", 1);
    f.prefs().setInt("SelectedClass", 1);
    f.prefs().save();
    ASSERT_TRUE(f.load(GetParam()));

    Monkey child(std::hash<std::string>{}("alone " + GetParam()), f.width(), f.height());
    std::set<std::string> visited;
    for (int i = 0; i < frames; ++i) {
        child.beforeFrame(f.input());
        f.step();
        const std::string scene = f.engine().activeSceneName();
        visited.insert(scene);
        ASSERT_FALSE(kGrownUpScenes.count(scene))
            << "frame " << i << " after " << ::testing::PrintToString(visited);
        ASSERT_FALSE(f.engine().quitRequested()) << "frame " << i;
        ASSERT_TRUE(opened.empty()) << opened.front() << " at frame " << i;
    }
    child.release(f.input());
    f.steps(30);
    // Anything already on its way would arrive within this.
    EXPECT_FALSE(collector.waitForPosts(1, std::chrono::milliseconds(200)));
    EXPECT_FALSE(f.logs.contains("Adult gate answered."));
    EXPECT_FALSE(f.logs.contains("Class selection has been reset."));
    EXPECT_EQ(slate::messages(f.engine()).language(), "en");
}

INSTANTIATE_TEST_SUITE_P(App, ChildAlone, ::testing::ValuesIn(childScenes()), sceneTestName);

} // namespace
