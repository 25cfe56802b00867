/*
 * Drives an engine without a window and checks when component hooks run as objects are activated,
 * disabled, destroyed and carried across scenes. Recorder components add entries such as "a.start"
 * to a shared journal, and the tests compare its whole contents after stepping frames, so a
 * missing, extra or misplaced hook fails. The journal outlives a single test and is cleared before
 * each one that uses the fixture. Other tests cover transform arithmetic and tag lookup, and two
 * at the end need no engine: they check the random draws for replay, bounds and agreement with the
 * standard library.
 */
#include "test_components.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

using namespace slate;
using coretest::journal;
using coretest::Recorder;

namespace {

EngineConfig config() {
    EngineConfig c;
    c.fixedDt = 1.0 / 60;
    c.headless = true;
    return c;
}

// The label is set after addComponent returns, so a hook that runs inside that call is recorded
// under the default label. Tests that compare early entries add to an inactive object or clear the
// journal afterwards.
Recorder* addRecorder(GameObject* o, const std::string& label) {
    auto* r = o->addComponent<Recorder>();
    r->label = label;
    return r;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own engine.
class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override { journal().clear(); }
    Engine engine{config()};
};

TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesFirstTick) {
    Scene& s = engine.loadEmptyScene();
    auto* o = s.createObject("A");
    // Inactive before the component is added, so no hook runs until the label is in place.
    o->setActive(false);
    addRecorder(o, "a");
    EXPECT_TRUE(journal().empty());
    o->setActive(true); // comes alive at once, before any frame
    EXPECT_EQ(journal(), (std::vector<std::string>{"a.awake", "a.enable"}));
    // Two frames, to show that start comes once, ahead of the first update, and is not repeated.
    engine.step(0);
    engine.step(0);
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.update"}));
}

TEST_F(Lifecycle, InactiveSubtreeIsNeitherAwokenNorTicked) {
    Scene& s = engine.loadEmptyScene();
    auto* parent = s.createObject("P");
    auto* child = s.createObject("C", parent);
    parent->setActive(false);
    auto* r = addRecorder(child, "c");
    engine.step(0);
    EXPECT_TRUE(journal().empty());
    // The child's own flag stays on while the parent's keeps it from being active in the
    // hierarchy.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->setActive(true); // comes alive on first activation
    engine.step(0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.awake", "c.enable", "c.start", "c.update"}));
    parent->setActive(false);
    engine.step(0);
    // Only the middle of the three steps found the child active, so the count stays at 1.
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(journal().back(), "c.disable");
}

TEST_F(Lifecycle, DisabledComponentIsAwokenButNotEnabledOrTicked) {
    Scene& s = engine.loadEmptyScene();
    auto* o = s.createObject("A");
    auto* r = o->addComponent<Recorder>();
    r->setEnabled(false);
    // Drops whatever adding and disabling recorded. The list below then shows that enabling again
    // brings enable and start but no second awake; "r" is the label a Recorder has when none is
    // set.
    journal().clear();
    engine.step(0);
    EXPECT_EQ(r->updates, 0);
    r->setEnabled(true);
    engine.step(0);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.enable", "r.start", "r.update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndImmediateWhenAsked) {
    Scene& s = engine.loadEmptyScene();
    auto* a = s.createObject("A");
    auto* child = s.createObject("Child", a);
    addRecorder(a, "a");
    addRecorder(child, "child");
    engine.step(0);
    journal().clear();

    // Handles turn false once their object is destroyed, so they can be tested where the raw
    // pointers would dangle.
    Handle<GameObject> ha(a), hc(child);
    s.destroy(a);
    EXPECT_TRUE(ha);                 // still there until the frame ends
    EXPECT_EQ(s.find("A"), nullptr); // but no longer found
    // This step ends with the destruction. No update is recorded during it, for the marked object
    // or for its child.
    engine.step(0);
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hc);
    // Marked objects are not ticked any more; a whole subtree is disabled before it is destroyed.
    EXPECT_EQ(journal(),
              (std::vector<std::string>{"a.disable", "child.disable", "a.destroy", "child.destroy"}));

    auto* b = s.createObject("B");
    Handle<GameObject> hb(b);
    // No step in between: the handle must be false as soon as the call returns.
    s.destroyImmediate(b);
    EXPECT_FALSE(hb);
}

TEST_F(Lifecycle, SurvivingObjectsOutliveSceneChanges) {
    Scene& first = engine.loadEmptyScene("One");
    auto* keep = first.createObject("Music");
    auto* gone = first.createObject("Other");
    addRecorder(keep, "keep");
    addRecorder(gone, "gone");
    // Must come before the next scene is loaded, since loading destroys what was not marked.
    engine.dontDestroyOnLoad(keep);
    Handle<GameObject> hk(keep), hg(gone);
    engine.step(0);
    engine.loadEmptyScene("Two");
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hg);
    EXPECT_EQ(engine.find("Music"), keep);
    EXPECT_EQ(engine.findObjectOfType<Recorder>(), keep->getComponent<Recorder>());
    // Read after the load, so the difference counts just the one step that follows.
    int before = keep->getComponent<Recorder>()->updates;
    engine.step(0);
    EXPECT_EQ(keep->getComponent<Recorder>()->updates, before + 1);
}

TEST_F(Lifecycle, TransformsComposeAndReparentingKeepsWorldPlacement) {
    Scene& s = engine.loadEmptyScene();
    auto* p = s.createObject("P");
    p->transform().setLocalPosition({10, 0, 0});
    p->transform().setLocalScale({2, 2, 1});
    p->transform().setLocalRotation(90);
    auto* c = s.createObject("C", p);
    c->transform().setLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns by 90 degrees to
    // (0,2,0) and moves to (10,2,0).
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    auto* q = s.createObject("Q");
    // With true the world position is kept, and the local one is worked out anew under Q.
    c->transform().setParent(q, true);
    EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
    EXPECT_EQ(q->transform().child(0), c);
    EXPECT_EQ(s.find("Q/C"), c);
    // An object's own world position is the origin of its local space.
    Vec3 back = c->transform().inverseTransformPoint(c->transform().position());
    EXPECT_NEAR(back.x, 0, 1e-4);
}

TEST_F(Lifecycle, TagLookupSkipsInactiveObjects) {
    Scene& s = engine.loadEmptyScene();
    // Made first, so a lookup that ignored activity would return this one.
    auto* hidden = s.createObject("H");
    hidden->setTag("InTrans");
    hidden->setActive(false);
    auto* shown = s.createObject("S");
    shown->setTag("InTrans");
    EXPECT_EQ(engine.findWithTag("InTrans"), shown);
    EXPECT_EQ(s.findAllWithTag("InTrans").size(), 1u);
}

TEST(RandomTest, SeededRunsReplayAndRangesHoldTheirBounds) {
    Random a, b;
    a.seed(42);
    b.seed(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.range(0, 10), b.range(0, 10));
    for (int i = 0; i < 1000; ++i) {
        // The upper bound of range is exclusive, so 5 must not appear; value may reach 1 itself.
        int v = a.range(3, 5);
        EXPECT_TRUE(v == 3 || v == 4);
        float f = a.value();
        EXPECT_GE(f, 0.f);
        EXPECT_LE(f, 1.f);
    }
    // With nothing to choose from, the lower bound comes back.
    EXPECT_EQ(a.range(5, 5), 5); // empty range
}

// The draws are written out so the page (libc++) gets the numbers the desktop (libstdc++) gets;
// on libstdc++ they must be its distributions' numbers exactly, or every seeded desktop run and
// screenshot would change.
TEST(RandomTest, DrawsAreTheDesktopLibrarysOwnSoEveryPlatformReplaysTheSameRun) {
    // From tiny ranges to nearly all of int. INT32_MIN to INT32_MAX spans more than an int can
    // hold, so the width has to be computed in a wider type.
    struct Span {
        int a, b;
    } spans[] = {{0, 2}, {0, 7}, {3, 5}, {-10, 10}, {0, 1000003}, {INT32_MIN, INT32_MAX}, {0, INT32_MAX}};
    for (uint64_t seed : {1ull, 5ull, 42ull, 0xdeadbeefcafeull}) {
        Random ours;
        ours.seed(seed);
#if defined(__GLIBCXX__)
        std::mt19937_64 theirs(seed);
        // Integer and float draws alternate on one generator, so taking one raw number too many or
        // too few would put every later draw out of step.
        for (int i = 0; i < 2000; ++i) {
            const Span& sp = spans[i % std::size(spans)];
            // The library's integer range includes its upper end, hence b - 1: range(3, 5) matches
            // a distribution over 3 to 4.
            std::uniform_int_distribution<int> d(sp.a, sp.b - 1);
            ASSERT_EQ(ours.range(sp.a, sp.b), d(theirs)) << "seed " << seed << " draw " << i;
            // The end is the next float above 1, which lets 1 itself be drawn; anything above it
            // is cut back to 1.
            std::uniform_real_distribution<float> u(0.f, std::nextafter(1.f, 2.f));
            float want = u(theirs);
            ASSERT_EQ(ours.value(), want > 1.f ? 1.f : want) << "seed " << seed << " draw " << i;
        }
#endif
    }
}

} // namespace
