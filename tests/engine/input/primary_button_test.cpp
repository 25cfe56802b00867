// The primary button: mouse button 0, which the first finger also drives, frame by frame.
#include "engine/input/input.h"

#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace slate;

// Input to feed at the start of a frame, or null for none, and what the button must read after it,
// before the frame ends.
struct Frame {
    std::function<void(Input&)> feed;
    bool down, held, up;
};
struct Case {
    const char* name;
    std::vector<Frame> frames;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay in the same one
// as Case; without it a case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}
class PrimaryButton : public ::testing::TestWithParam<Case> {};

// Plays a case on one engine: feed, read the three flags, then step. State carries over from frame
// to frame, so the order of a case's frames matters.
TEST_P(PrimaryButton, FollowsTheMouseAndTheFirstFinger) {
    slate::testing::FixtureOptions o;
    o.render = platform::RenderBackend::Null;
    o.loadSceneList = false;
    slate::testing::SceneFixture fixture(o);
    Input& in = fixture.input();
    int n = 0;
    for (const Frame& f : GetParam().frames) {
        SCOPED_TRACE("frame " + std::to_string(n++));
        // Calling an empty std::function throws, so a frame without input is skipped here.
        if (f.feed) f.feed(in);
        EXPECT_EQ(in.getPrimaryButtonDown(), f.down);
        EXPECT_EQ(in.getPrimaryButton(), f.held);
        EXPECT_EQ(in.getPrimaryButtonUp(), f.up);
        fixture.step(); // the frame ends: per-frame flags clear
    }
}

const auto mouseDown = [](Input& in) { in.mouseButtonDown({10, 10}); };
const auto mouseUp = [](Input& in) { in.mouseButtonUp({10, 10}); };
// Captures the id by value, since the inner lambda is called after finger() has returned.
const auto finger = [](int id) { return [id](Input& in) { in.touchDown(id, {20, 20}); }; };
const auto lift = [](int id) { return [id](Input& in) { in.touchUp(id, {20, 20}); }; };

// Down and up report the frame a change falls in, held the state after it, so a press and release
// within one frame reads down and up but not held. The Finger case uses id 3 to show that the
// first finger is the first to touch, not the one numbered 0. With two fingers, lifting the second
// leaves the button held until finger 0 goes.
INSTANTIATE_TEST_SUITE_P(Cases, PrimaryButton,
                         ::testing::Values(Case{"Mouse",
                                                {{mouseDown, true, true, false},
                                                 {nullptr, false, true, false},
                                                 {mouseUp, false, false, true},
                                                 {nullptr, false, false, false}}},
                                           Case{"MouseClickInOneFrame",
                                                {{[](Input& in) { mouseDown(in), mouseUp(in); }, true, false,
                                                  true},
                                                 {nullptr, false, false, false}}},
                                           Case{"Finger",
                                                {{finger(3), true, true, false},
                                                 {nullptr, false, true, false},
                                                 {lift(3), false, false, true},
                                                 {nullptr, false, false, false}}},
                                           Case{"FingerTapInOneFrame",
                                                {{[](Input& in) {
                                                      in.touchDown(0, {5, 5}), in.touchUp(0, {5, 5});
                                                  },
                                                  true, false, true},
                                                 {nullptr, false, false, false}}},
                                           Case{"CanceledFingerReleases",
                                                {{finger(0), true, true, false},
                                                 {[](Input& in) {
                                                      // The last argument marks the touch as cancelled; it
                                                      // still has to report a release, or the button would
                                                      // stay held.
                                                      in.touchUp(0, {1, 1}, true);
                                                  },
                                                  false, false, true}}},
                                           Case{"ASecondFingerIsNotThePrimaryButton",
                                                {{finger(0), true, true, false},
                                                 {finger(1), false, true, false},
                                                 {lift(1), false, true, false},
                                                 {lift(0), false, false, true}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses a bare Input with no frame step: a position can be read back as soon as it is fed.
TEST(PrimaryPointer, IsTheFirstFingerWhileOneIsDownElseTheMouse) {
    Input in;
    in.mouseMove({1, 2});
    EXPECT_EQ(in.primaryPosition().x, 1);
    in.touchDown(4, {30, 40});
    EXPECT_EQ(in.primaryPosition().x, 30);
    EXPECT_FALSE(in.getMouseButtonDown(0)) << "a finger does not report itself as the mouse";
}

} // namespace
