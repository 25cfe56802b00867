// Sliding transition squares and the per-scene score display.
#include "shell_world.h"

#include "engine/ui/graphic.h"
#include "shell/SceneMover.h"
#include "shell/ScoreManager.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// The tag and the object's name are set apart: the tests look a square up by name through pos(),
// while the tag goes into the scene data.
json square(const std::string& name, const std::string& tag, std::vector<float> pos) {
    json o = object(name);
    o["tag"] = tag;
    o["position"] = pos;
    return o;
}

// With squares set to false, scene A holds the mover alone. B is empty, so a finished move can
// only be told by the active scene's name.
void moverWorld(World& w, float transitionTime, bool squares = true) {
    std::vector<json> objs{object("Mover", {component("SceneMover", {{"transitionTime", transitionTime}})})};
    if (squares) {
        objs.push_back(square("In", "InTrans", {0, 0, 0}));
        // The uneven y and z are there to be recognised: a slide that touched more than x would
        // not leave 777 and 3 behind.
        objs.push_back(square("Out", "OutTrans", {540, 777, 3}));
    }
    w.scene("A", objs);
    w.scene("B", {});
}

// The object must exist in the active scene, as the result of find is used unchecked; once B is
// loaded there are no squares to ask for.
slate::Vec3 pos(World& w, const std::string& name) {
    return w.engine().activeScene()->find(name)->transform().position();
}
SceneMover* mover(World& w) {
    return w.engine().findObjectOfType<SceneMover>();
}

TEST(SceneMover, SquaresStartOffTheLeftEdgeAndTheOpeningOneSlidesAway) {
    World w;
    // The odd height tells the two divisions apart: 1921 / 2 is 960 in whole numbers and 960.5
    // otherwise. The resting x of -2160 is two screen widths to the left.
    w.screen(1080, 1921);
    moverWorld(w, 0.5f);
    w.boot();
    w.frames(1);
    EXPECT_EQ(pos(w, "In"), (slate::Vec3{-2160, 960, 0})) << "H / 2 is a whole-number division";
    EXPECT_GT(pos(w, "Out").x, -2160);
    // Forty frames are about 0.67 s, enough for the 0.5 s slide to end.
    w.frames(40);
    EXPECT_EQ(pos(w, "Out"), (slate::Vec3{-2160, 777, 3})) << "only x moves";
}

TEST(SceneMover, GotoSceneSlidesTheSquareInAndLoadsOneSecondAfterTheSlide) {
    World w;
    w.screen(1080, 1921);
    moverWorld(w, 0.5f);
    w.boot();
    w.frames(1);
    mover(w)->GotoScene("B");
    w.frames(45); // 0.75 s: the square rests at the centre, the scene is still there
    EXPECT_EQ(w.active(), "A");
    EXPECT_FLOAT_EQ(pos(w, "In").x, 540);
    // The load is due at 0.5 + 1 = 1.5 s, so the checks stand close on both sides of it: 45 + 42 =
    // 87 frames is 1.45 s, and six more make 1.55 s.
    w.frames(42); // 1.45 s
    EXPECT_EQ(w.active(), "A");
    w.frames(6); // 1.55 s
    EXPECT_EQ(w.active(), "B");
}

TEST(SceneMover, WithNoSlideTimeTheSceneLoadsAfterExactlyOneSecond) {
    World w;
    w.screen(1080, 1920);
    moverWorld(w, 0);
    w.boot();
    w.frames(1);
    EXPECT_FLOAT_EQ(pos(w, "Out").x, -2160);
    mover(w)->GotoScene("B");
    w.frames(1);
    EXPECT_FLOAT_EQ(pos(w, "In").x, 540);
    // 1 + 57 = 58 frames is just under a second, and the three that follow bring it to 61, just
    // over.
    w.frames(57);
    EXPECT_EQ(w.active(), "A");
    w.frames(3);
    EXPECT_EQ(w.active(), "B");
}

TEST(SceneMover, TheScreenSizeIsReadAgainForTheSlideIn) {
    World w;
    w.screen(1080, 1920);
    moverWorld(w, 0.2f);
    w.boot();
    w.frames(1);
    // The resize comes after the opening slide and before the move, so a width remembered from the
    // start would put the square at 540 instead of 2000 / 2 = 1000.
    w.renderer()->handleResize(2000, 1200);
    mover(w)->GotoScene("B");
    // A third of a second is past the 0.2 s slide but well before the load, so the square is still
    // there to be measured.
    w.frames(20);
    EXPECT_FLOAT_EQ(pos(w, "In").x, 1000);
}

TEST(SceneMover, MissingSquaresAreReportedAndTheMoveStillHappens) {
    World w;
    w.screen(1080, 1920);
    moverWorld(w, 0, false);
    w.boot();
    w.frames(1);
    // One error for each of the two squares.
    EXPECT_EQ(w.logs.countLevel(slate::log::Level::Error), 2);
    mover(w)->GotoScene("B");
    w.frames(70);
    EXPECT_EQ(w.active(), "B");
}

json scoreObject(const std::string& name, const std::string& label) {
    return object(name, {component("ScoreManager", {{"scoreText", label}})});
}
// The label starts with a text of its own, so reading " 0" later proves that the score display
// wrote it.
json labelObject(const std::string& name) {
    return object(name, {component("RectTransform"), component("Label", {{"text", "score"}})});
}
std::string text(World& w, const std::string& name) {
    return w.engine().activeScene()->find(name)->getComponent<slate::ui::Label>()->text;
}

TEST(Score, ShowsASpaceAndTheNumberAndCountsUp) {
    World w;
    w.scene("A", {object("Canvas", {component("Canvas")}, {labelObject("Score")}),
                  scoreObject("Scores", "Canvas/Score")});
    w.boot();
    w.frames(1);
    EXPECT_EQ(text(w, "Canvas/Score"), " 0");
    // No frame runs between the calls and the check, so the label has to follow each change at
    // once.
    for (int i = 0; i < 3; ++i)
        ScoreManager::instance->AddScore(10);
    EXPECT_EQ(text(w, "Canvas/Score"), " 30");
    ScoreManager::instance->ResetScore();
    EXPECT_EQ(text(w, "Canvas/Score"), " 0");
}

TEST(Score, ASecondDisplayInTheSceneRemovesItselfAndANewSceneBringsItsOwn) {
    World w;
    std::vector<json> objs{object("Canvas", {component("Canvas")}, {labelObject("One"), labelObject("Two")}),
                           scoreObject("First", "Canvas/One"), scoreObject("Second", "Canvas/Two")};
    w.scene("A", objs);
    w.scene("B", objs);
    w.boot();
    // Taken before the first frame, while the second display's object may still be waiting to go:
    // the first one must already hold the place.
    ScoreManager* first = ScoreManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "First");
    w.frames(1);
    EXPECT_EQ(w.engine().activeScene()->find("Second"), nullptr) << "the duplicate's object is gone";
    EXPECT_EQ(w.logs.countLevel(slate::log::Level::Error), 0);
    EXPECT_EQ(w.logs.countLevel(slate::log::Level::Warning), 0);
    // Points are added before the move so that the 0 found in B shows a fresh start and not a
    // score that never changed.
    first->AddScore(20);
    w.engine().loadScene("B");
    w.frames(2);
    ASSERT_TRUE(ScoreManager::instance);
    EXPECT_NE(ScoreManager::instance.get(), first);
    EXPECT_EQ(ScoreManager::instance->score, 0) << "scores are not carried between scenes";
    EXPECT_EQ(text(w, "Canvas/One"), " 0");
}

} // namespace
