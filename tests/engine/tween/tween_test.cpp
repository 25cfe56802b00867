/*
 * Checks the tween library by stepping a headless engine frame by frame and reading transforms,
 * handles and callbacks between the steps. Expected values follow from counting updates: a frame
 * is 1/60 s, so 30 frames bring a 1 s linear tween to its half. The Tweening fixture gives its
 * tests an engine, an empty scene and two helpers, one to place objects and one to let time pass.
 * A new tween or sequence moves nothing until the next frame runs, which leaves room to attach
 * callbacks and assemble sequences first. Ease curves are tested apart, as plain functions with no
 * engine.
 */
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace slate;

namespace {

TEST(Ease, EndsAndMiddles) {
    struct Case {
        Ease ease;
        float mid; // value at t = 0.5
    };
    // The back curves use the usual constant 1.70158: InBack at 0.5 is 2.70158 x 0.125 - 1.70158 x
    // 0.25 = -0.0876975, and OutBack mirrors it as 1 + 0.0876975. OutQuad gives 1 - 0.25 and
    // OutCubic 1 - 0.125.
    const Case cases[] = {
        {Ease::Linear, 0.5f},     {Ease::OutBack, 1.0876975f}, {Ease::InBack, -0.0876975f},
        {Ease::OutQuad, 0.75f},   {Ease::InQuad, 0.25f},       {Ease::InOutQuad, 0.5f},
        {Ease::OutCubic, 0.875f}, {Ease::InOutBack, 0.5f},     {Ease::InOutSine, 0.5f},
    };
    for (const Case& c : cases) {
        // The rows share the expectations below, so the enum's number is what tells a failing row
        // from the others.
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(evaluateEase(c.ease, 0), 0, 1e-6);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.mid, 1e-5);
        EXPECT_NEAR(evaluateEase(c.ease, 1), 1, 1e-6);
    }
    EXPECT_NEAR(evaluateEase(Ease::OutElastic, 1), 1, 1e-6);
    // Out of range progress is clamped.
    EXPECT_EQ(evaluateEase(Ease::OutBack, 2), evaluateEase(Ease::OutBack, 1));
}

struct Tweening : ::testing::Test {
    // The config is filled in by a lambda called on the spot, because a member initialiser has no
    // room for separate assignments.
    Engine engine{[] {
        EngineConfig c;
        c.fixedDt = 1.0 / 60;
        c.headless = true;
        return c;
    }()};
    // Must stay below engine: members are built in declaration order, and both this and tweens are
    // fetched from it.
    Scene* scene = &engine.loadEmptyScene();
    Tweens& tweens = Tweens::of(engine);

    GameObject* object(const std::string& name, Vec3 at = {}) {
        GameObject* o = scene->createObject(name);
        o->transform().setPosition(at);
        return o;
    }
    // The time passed to step is 0, yet the tests rely on one call advancing tweens by fixedDt, so
    // that 60 calls complete a 1 s tween.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(0);
    }
};

TEST_F(Tweening, MoveXIsLinearOnTheWorldPositionAndLeavesYZAlone) {
    GameObject* parent = object("Parent", {100, 0, 0});
    GameObject* sq = object("Square", {10, 7, 3});
    sq->transform().setParent(parent); // keeps world (10, 7, 3)
    Tween t = tween::moveX(*sq, -10, 1.0f);
    EXPECT_FALSE(t.isPlaying()); // begins at the next update
    frames(30);
    // Halfway from 10 to -10: 10 - 20 x 0.5 = 0.
    EXPECT_NEAR(sq->transform().position().x, 0, 1e-3);
    EXPECT_TRUE(t.isPlaying());
    frames(29);
    EXPECT_FALSE(t.isDone());
    frames(1); // the 60th update reaches 1 s
    EXPECT_TRUE(t.isDone());
    // isDone is also true for a killed tween, so this is the check that it ended by arriving.
    EXPECT_FALSE(t.isKilled());
    EXPECT_FLOAT_EQ(sq->transform().position().x, -10);
    EXPECT_FLOAT_EQ(sq->transform().position().y, 7);
    EXPECT_FLOAT_EQ(sq->transform().position().z, 3);
    // The parent sits at x = 100, so world -10 is local -110. A tween that wrote the local
    // position would leave -10 here.
    EXPECT_FLOAT_EQ(sq->transform().localPosition().x, -110);
}

TEST_F(Tweening, OutBackOvershootsThenSettlesOnTheTarget) {
    GameObject* o = object("Icon", {0, 0});
    Tween t = tween::move(*o, {10, 20, 0}, 0.5f, Ease::OutBack);
    float maxX = 0;
    // The peak has to be sampled while the tween runs, as it is gone once the tween settles. At
    // half time the ease is about 1.088, which puts x near 10.88, above the 10.5 asked for below.
    while (!t.isDone()) {
        frames(1);
        maxX = std::max(maxX, o->transform().position().x);
    }
    EXPECT_GT(maxX, 10.5f);
    EXPECT_EQ(o->transform().position(), (Vec3{10, 20, 0}));

    // In-back pulls back below the start first.
    Tween s = tween::scaleTo(*o, {0, 0, 0}, 0.5f, Ease::InBack);
    frames(5);
    // Five of 30 frames is progress 0.167, where InBack is about -0.035. Going from scale 1 to 0,
    // that gives 1 + 0.035.
    EXPECT_GT(o->transform().localScale().x, 1.f);
    frames(30);
    EXPECT_TRUE(s.isDone());
    EXPECT_EQ(o->transform().localScale(), (Vec3{0, 0, 0}));
}

TEST_F(Tweening, ZeroSecondsEndsAtTheFirstUpdate) {
    GameObject* o = object("Square", {5, 0});
    int completions = 0;
    Tween t = tween::moveX(*o, 42, 0);
    t.onComplete([&] { ++completions; });
    EXPECT_FALSE(t.isDone());
    // Even with no duration, nothing is applied at creation, so the callback above is attached in
    // time.
    EXPECT_FLOAT_EQ(o->transform().position().x, 5);
    frames(1);
    EXPECT_TRUE(t.isDone());
    EXPECT_FLOAT_EQ(o->transform().position().x, 42);
    EXPECT_EQ(completions, 1);
    frames(3);
    EXPECT_EQ(completions, 1);
    // Asking after the end runs the callback at once.
    t.onComplete([&] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(Tweening, ATweenDiesSilentlyWithItsObject) {
    GameObject* o = object("Tile");
    bool completed = false;
    Tween t = tween::moveY(*o, 10, 1);
    t.onComplete([&] { completed = true; });
    frames(10);
    scene->destroy(o);
    // destroy() is deferred, so frames must pass before the tween can notice that its object is
    // gone.
    frames(2);
    EXPECT_TRUE(t.isDone());
    EXPECT_TRUE(t.isKilled());
    frames(60);
    EXPECT_FALSE(completed);
    EXPECT_EQ(tweens.runningCount(), 0);

    // A value tween bound to an owner token dies with the owner too.
    GameObject* holder = object("Holder");
    float last = -1;
    // A value tween has no object to follow, so the holder's lifetime token is what ties it to an
    // owner.
    Tween v = tween::value(
        engine, 0, 1, 1, [&](float x) { last = x; }, Ease::Linear, holder->lifetime());
    frames(6);
    scene->destroyImmediate(holder);
    float seen = last;
    frames(6);
    EXPECT_TRUE(v.isKilled());
    EXPECT_EQ(last, seen);
}

TEST_F(Tweening, KillStopsWhereItIs) {
    GameObject* o = object("Square");
    bool completed = false;
    Tween t = tween::moveX(*o, 60, 1);
    t.onComplete([&] { completed = true; });
    frames(30);
    t.kill();
    float x = o->transform().position().x;
    frames(60);
    EXPECT_TRUE(t.isDone());
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(o->transform().position().x, x);
    // Half of the way to 60 at constant speed. The check shows that the tween was under way when
    // killed, and not still at 0.
    EXPECT_NEAR(x, 30, 1e-2);
}

TEST_F(Tweening, JoinedTweensRunTogetherAndAppendedOnesFollow) {
    GameObject* a = object("A", {0, 0});
    GameObject* b = object("B", {10, 0});
    Sequence swap = tween::sequence(engine);
    swap.join(tween::move(*a, {10, 0, 0}, 0.5f, Ease::OutBack))
        .join(tween::move(*b, {0, 0, 0}, 0.5f, Ease::OutBack));
    // Joined members overlap, so two of 0.5 s last 0.5 s and not 1 s.
    EXPECT_FLOAT_EQ(swap.duration(), 0.5f);
    Tween handle = swap.play();
    frames(15);
    // At half time OutBack is already past its end: a is near 10.88 and b near -0.88.
    EXPECT_GT(a->transform().position().x, 5); // both are under way at once
    EXPECT_LT(b->transform().position().x, 5);
    frames(14);
    EXPECT_FALSE(handle.isDone());
    frames(1);
    EXPECT_TRUE(handle.isDone());
    EXPECT_EQ(a->transform().position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(b->transform().position(), (Vec3{0, 0, 0}));

    // Shrink then grow: the grow starts from the shrunk scale when the shrink ends.
    Sequence pop = tween::sequence(engine);
    pop.append(tween::scaleTo(*a, {0, 0, 0}, 0.25f, Ease::InBack));
    pop.append(tween::scaleTo(*a, {1, 1, 1}, 0.25f, Ease::OutBack));
    EXPECT_FLOAT_EQ(pop.duration(), 0.5f);
    // play() is not called on this sequence, yet it runs. 15 frames are the 0.25 s of the shrink.
    frames(15);
    EXPECT_NEAR(a->transform().localScale().x, 0, 1e-3);
    frames(15);
    EXPECT_TRUE(pop.isDone());
    EXPECT_EQ(a->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Tweening, ASequenceOutlivesAKilledMember) {
    GameObject* a = object("A");
    GameObject* b = object("B");
    Sequence s = tween::sequence(engine);
    s.join(tween::moveX(*a, 5, 0.5f)).join(tween::moveX(*b, 5, 0.5f));
    bool completed = false;
    s.onComplete([&] { completed = true; });
    frames(5);
    scene->destroyImmediate(a);
    frames(30);
    // The member killed with its object neither stalls the sequence nor holds back its callback; b
    // still needs its 30 frames, and 35 have passed.
    EXPECT_TRUE(s.isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(b->transform().position().x, 5);

    // Killing a sequence kills its members.
    Sequence k = tween::sequence(engine);
    Tween m = tween::moveX(*b, 0, 1);
    k.append(m).appendInterval(1);
    EXPECT_FLOAT_EQ(k.duration(), 2);
    frames(3);
    k.kill();
    EXPECT_TRUE(m.isKilled());
}

TEST_F(Tweening, ARunningTweenCannotJoinASequence) {
    GameObject* a = object("A");
    Tween t = tween::moveX(*a, 5, 1);
    frames(1);
    log::Capture cap;
    // The refused tween leaves the sequence empty, with duration 0, so the sequence is done at its
    // first update while the tween runs on by itself.
    Sequence s = tween::sequence(engine);
    s.append(t);
    EXPECT_EQ(cap.countLevel(log::Level::Warning), 1);
    EXPECT_FLOAT_EQ(s.duration(), 0);
    frames(1);
    EXPECT_TRUE(s.isDone());
    EXPECT_FALSE(t.isDone());
}

class Mover : public Component {
  public:
    std::vector<std::string> steps;
    Routine slide(float seconds) {
        steps.push_back("start");
        co_await WaitTween{tween::moveX(gameObject(), 3, seconds)};
        // The cast truncates, so a routine resumed before the move has ended, at 2.9 for example,
        // would record "moved 2".
        steps.push_back("moved " + std::to_string(static_cast<int>(transform().position().x)));
        Sequence s = tween::sequence(engine());
        s.append(tween::moveY(gameObject(), 2, seconds)).append(tween::moveY(gameObject(), 0, seconds));
        co_await WaitTween{s.play()};
        steps.push_back("bounced");
    }
};

TEST_F(Tweening, RoutinesWaitForTweens) {
    GameObject* o = object("Mover");
    auto* m = o->addComponent<Mover>();
    m->startRoutine(m->slide(0.25f));
    frames(15); // the move ends in the 15th update; the routine sees it at the next frame
    EXPECT_EQ(m->steps, (std::vector<std::string>{"start"}));
    frames(1);
    EXPECT_EQ(m->steps, (std::vector<std::string>{"start", "moved 3"}));
    // 30 updates for the two moves of 0.25 s, and one more frame for the routine to see the end.
    frames(31);
    EXPECT_EQ(m->steps.back(), "bounced");

    // A 0-second wait: done at the first update, resumed one frame later.
    auto* m2 = object("Quick")->addComponent<Mover>();
    m2->startRoutine(m2->slide(0));
    frames(2);
    EXPECT_EQ(m2->steps.size(), 2u);
    frames(3);
    EXPECT_EQ(m2->steps.back(), "bounced");
}

TEST_F(Tweening, TweensMadeInCallbacksBeginAtTheNextUpdate) {
    GameObject* o = object("Chain");
    Tween second;
    tween::moveX(*o, 1, 0).onComplete([&] { second = tween::moveX(*o, 2, 0); });
    frames(1);
    EXPECT_FLOAT_EQ(o->transform().position().x, 1);
    // An empty handle is false, so this shows the callback ran and assigned a tween before it is
    // questioned.
    ASSERT_TRUE(second);
    // A tween begun within the same update would be done by now, since its duration is 0, and x
    // would read 2.
    EXPECT_FALSE(second.isDone());
    frames(1);
    EXPECT_FLOAT_EQ(o->transform().position().x, 2);
}

TEST_F(Tweening, LocalMovesUseTheLocalFrame) {
    GameObject* parent = object("Parent", {100, 0, 0});
    parent->transform().setLocalScale({2, 2, 1});
    GameObject* c = object("Child");
    c->transform().setParent(parent, false);
    tween::moveLocal(*c, {1, 1, 0}, 0);
    frames(1);
    EXPECT_EQ(c->transform().localPosition(), (Vec3{1, 1, 0}));
    // World position is the parent's 100 plus local 1 times scale 2, hence 102, and 0 + 1 x 2 = 2
    // for y.
    EXPECT_EQ(c->transform().position(), (Vec3{102, 2, 0}));
}

} // namespace
