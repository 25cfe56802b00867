/*
 * Checks in which frame a component's coroutine resumes after each kind of wait, and that it stops
 * with its handle or its object. The coroutines of Runner add a word to steps as they pass each
 * point, and the tests compare that list after every few calls of engine.step(0). The fixture
 * fixes the frame time at 1/60 s, so waits in seconds turn into an exact number of steps and
 * nothing depends on the real clock.
 */
#include "engine/core/engine.h"
#include "engine/core/registry.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

class Runner : public Component {
  public:
    std::vector<std::string> steps;
    bool flag = false;

    Routine waits() {
        steps.push_back("begin");
        co_await NextFrame{};
        steps.push_back("next-frame");
        co_await WaitSeconds{0.1f};
        steps.push_back("seconds");
        // A capture with a destructor goes into a named awaiter (see WaitUntil).
        auto keep = std::make_shared<int>(1);
        WaitUntil ready{[this, keep] { return flag && *keep == 1; }};
        co_await ready;
        steps.push_back("until");
        co_await EndOfFrame{};
        steps.push_back("end-of-frame");
    }
    Routine inner() {
        steps.push_back("inner-begin");
        co_await NextFrame{};
        steps.push_back("inner-end");
    }
    Routine outer() {
        steps.push_back("outer-begin");
        // Starts inner within the same call and holds outer back until inner has ended.
        co_await inner();
        steps.push_back("outer-end");
    }
    // Has no end of its own, so it goes away only when it is stopped or its component is
    // destroyed.
    Routine forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
};

struct Fixture : ::testing::Test {
    Engine engine{[] {
        EngineConfig c;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        return c;
    }()};
    Runner* runner = nullptr;
    void SetUp() override {
        Scene& s = engine.loadEmptyScene();
        runner = s.createObject("R")->addComponent<Runner>();
    }
};

TEST_F(Fixture, WaitsResumeAtTheRightFrames) {
    runner->startRoutine(runner->waits());
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"begin"})); // runs to its first wait at once
    // Ends the NextFrame wait and runs on into the 0.1 s wait, whose time counts from here.
    engine.step(0);
    EXPECT_EQ(runner->steps.back(), "next-frame");
    // 0.1 s at 60 fps: six frames later, not five.
    for (int i = 0; i < 5; ++i)
        engine.step(0);
    EXPECT_EQ(runner->steps.back(), "next-frame");
    // Five steps make 5/60, about 0.083 s; the sixth brings it to 0.1 s.
    engine.step(0);
    EXPECT_EQ(runner->steps.back(), "seconds");
    // The flag is still false, so this step must leave the routine where it is.
    engine.step(0);
    EXPECT_EQ(runner->steps.back(), "seconds");
    runner->flag = true;
    engine.step(0);
    // The condition and the end of the same frame both pass in one step.
    EXPECT_EQ(runner->steps.back(), "end-of-frame");
    EXPECT_EQ(engine.routines().count(runner), 0);
}

TEST_F(Fixture, AwaitingARoutineRunsItToItsEnd) {
    runner->startRoutine(runner->outer());
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    // One step finishes inner and carries on with outer; the return costs no extra frame.
    engine.step(0);
    EXPECT_EQ(runner->steps,
              (std::vector<std::string>{"outer-begin", "inner-begin", "inner-end", "outer-end"}));
}

TEST_F(Fixture, StoppedRoutinesAndRoutinesOfDestroyedComponentsNeverResume) {
    auto h = runner->startRoutine(runner->forever());
    engine.step(0);
    EXPECT_TRUE(runner->isRoutineRunning(h));
    runner->stopRoutine(h);
    // Taken after the stop, so a single further tick would change the size.
    size_t n = runner->steps.size();
    engine.step(0);
    EXPECT_EQ(runner->steps.size(), n);

    runner->startRoutine(runner->forever());
    runner->startRoutine(runner->forever());
    EXPECT_EQ(engine.routines().count(runner), 2);
    engine.activeScene()->destroy(&runner->gameObject());
    engine.step(0);
    // Looks at the total instead of asking by runner, whose component was destroyed with its
    // object.
    EXPECT_EQ(engine.routines().size(), 0);
}

} // namespace
