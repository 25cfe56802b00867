// The drag-line matching game and the card layout, on world objects built in code: a press
// must start on the object itself, only the right form scores and locks, everything else
// erases the line, and only the object that was dragged is judged.
#include "matching/ObjectMatchForm.h"
#include "matching/ObjectMatchingGame.h"
#include "matching/RandomizeCards.h"
#include "matching/Shuffle.h"
#include "shell/ScoreManager.h"

#include "support/scene_fixture.h"

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

namespace {

using namespace slate;

// These worlds are built in code and judged by positions, logs and text, so the fixture takes the
// null render backend and skips the scene list.
slate::testing::FixtureOptions quietWorld() {
    slate::testing::FixtureOptions o;
    o.render = platform::RenderBackend::Null;
    o.loadSceneList = false;
    return o;
}

// Two pictures (ids 1 and 2) at the top, their forms at the bottom, crossed so that a drop
// straight down is wrong: picture 1 at (-2, 2) belongs to the form at (2, -2).
struct DragRig {
    slate::testing::SceneFixture f{quietWorld()};
    ObjectMatchingGame* one = nullptr;
    ObjectMatchingGame* two = nullptr;
    ui::Label* score = nullptr;
    render::Camera* camera = nullptr;

    // Builds the whole rig and runs one frame, so a test can send input at once. With formAtOrigin
    // a third form, with the id of picture two, lies at (0, 0).
    explicit DragRig(bool formAtOrigin = false) {
        Scene& s = f.emptyScene("ClassDilemma");
        GameObject* cam = s.createObject("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        camera = cam->addComponent<render::Camera>();
        GameObject* board = s.createObject("Board");
        // The board stays inactive until its objects have their colliders, ids and score label;
        // switching it on at the end lets them start fully set up.
        board->setActive(false);
        GameObject* sm = s.createObject("Score", board);
        score = sm->addComponent<ui::Label>();
        sm->addComponent<ScoreManager>()->scoreText = score;
        one = picture(s, board, "One", {-2, 2}, 1);
        two = picture(s, board, "Two", {2, 2}, 2);
        form(s, board, "FormOne", {2, -2}, 1);
        form(s, board, "FormTwo", {-2, -2}, 2);
        if (formAtOrigin) form(s, board, "FormAtOrigin", {0, 0}, 2);
        board->setActive(true);
        f.step();
    }
    // The parent must still be inactive here, because matchId is set only after the component is
    // added. The 1.5 box reaches 0.75 to each side: the picture at (-2, 2) takes presses from x
    // -2.75 to -1.25.
    static ObjectMatchingGame* picture(Scene& s, GameObject* parent, const char* name, Vec2 at, int id) {
        GameObject* o = s.createObject(name, parent);
        o->transform().setPosition({at.x, at.y, 0});
        o->addComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
        o->addComponent<render::LineRenderer>();
        auto* g = o->addComponent<ObjectMatchingGame>();
        g->matchId = id;
        return g;
    }
    static void form(Scene& s, GameObject* parent, const char* name, Vec2 at, int id) {
        GameObject* o = s.createObject(name, parent);
        o->transform().setPosition({at.x, at.y, 0});
        o->addComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
        o->addComponent<ObjectMatchForm>()->matchId = id;
    }
    // Tests speak in world units while the input takes screen positions, so each point goes
    // through the rig's own camera.
    Vec2 screen(Vec2 w) const {
        Vec3 p = camera->worldToScreenPoint({w.x, w.y, 0});
        return {p.x, p.y};
    }
    // Press, a few moves (one per frame) and a release, with the mouse or with finger 0.
    void drag(Vec2 from, Vec2 to, bool finger = false, int steps = 4) {
        Input& in = f.input();
        if (finger)
            in.touchDown(0, screen(from));
        else
            in.mouseButtonDown(screen(from));
        // The press gets a frame of its own before the first move, and so do each move and the
        // release; sent together they would not play out as a drag over several frames.
        f.step();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the division from being a whole-number one, which would give 0 until
            // the last step. From (-2, 2) to (2, -2) in 4 steps the pointer visits (-1, 1), (0,
            // 0), (1, -1) and (2, -2), so the last move already lies on the release point.
            Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            if (finger)
                in.touchMove(0, screen(p));
            else
                in.mouseMove(screen(p));
            f.step();
        }
        if (finger)
            in.touchUp(0, screen(to));
        else
            in.mouseButtonUp(screen(to));
        f.step();
    }
    // Both conditions matter: an erased line keeps its two points and is merely disabled, so the
    // count alone would not tell it from a visible one.
    bool lineShown(ObjectMatchingGame* g) const {
        return g->Line()->enabled() && g->Line()->positionCount() == 2;
    }
};

// One drag of picture one, in world units. The flag correct decides which half of the expectations
// in the test below applies.
struct DropCase {
    const char* name;
    Vec2 press, release;
    bool finger;
    bool correct;
};
// GoogleTest finds this by argument type and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}
class Drops : public ::testing::TestWithParam<DropCase> {};

// Each case gets a fresh rig, so the score starts from 0 and one drop can bring it to 10 at most.
TEST_P(Drops, OnlyAPressOnTheObjectAndADropOnItsOwnFormScoreAndLock) {
    const DropCase& c = GetParam();
    DragRig rig;
    ASSERT_EQ(rig.score->text, " 0");
    EXPECT_FALSE(rig.one->Line()->enabled()) << "no line before the first drag";
    rig.drag(c.press, c.release, c.finger);
    EXPECT_EQ(rig.f.logs.count("Correct Form!"), c.correct ? 1 : 0);
    EXPECT_EQ(rig.score->text, c.correct ? " 10" : " 0");
    EXPECT_EQ(rig.one->enabled(), !c.correct) << "a right drop locks the object";
    EXPECT_FALSE(rig.one->IsDragging());
    auto* line = rig.one->Line();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->enabled(), c.correct) << "a right line stays, any other is erased";
    if (c.correct) {
        // The line runs from the point pressed, not from the middle of the picture: the finger
        // case presses at x -2.5 on a picture centred at -2 and expects -2.5 here.
        EXPECT_NEAR(line->getPosition(0).x, c.press.x, 1e-3);
        EXPECT_NEAR(line->getPosition(1).x, c.release.x, 1e-3);
        EXPECT_NEAR(line->getPosition(1).y, c.release.y, 1e-3);
        EXPECT_EQ(rig.one->MatchedForm()->Get_ID(), 1);
        // Locked: a second drag of it does nothing.
        rig.drag(c.press, {-2, -2});
        // The second drag ended at x -2, so an end point still at the first release shows that the
        // locked object did not redraw its line.
        EXPECT_NEAR(line->getPosition(1).x, c.release.x, 1e-3);
        EXPECT_EQ(rig.score->text, " 10");
    }
    EXPECT_FALSE(rig.lineShown(rig.two));
}

// Boxes reach 0.75 from their centres. The finger case is off centre yet inside both: its release
// (2.4, -1.6) is 0.4 from the form's centre each way. The press at (-3, 3) is 1 away from the
// picture's centre and misses, although its release is on the right form.
INSTANTIATE_TEST_SUITE_P(
    Cases, Drops,
    ::testing::Values(DropCase{"RightForm", {-2, 2}, {2, -2}, false, true},
                      DropCase{"RightFormWithAFinger", {-2.5f, 2.5f}, {2.4f, -1.6f}, true, true},
                      DropCase{"PressOutsideTheCollider", {-3, 3}, {2, -2}, false, false},
                      DropCase{"OtherForm", {-2, 2}, {-2, -2}, false, false},
                      DropCase{"EmptySpace", {-2, 2}, {0, -3.5f}, false, false},
                      DropCase{"BackOnItself", {-2, 2}, {-2, 2}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DragLine, TheLineFollowsThePointerWhileDraggingAndTwoRightDropsMakeTwenty) {
    DragRig rig;
    Input& in = rig.f.input();
    in.mouseButtonDown(rig.screen({2, 2}));
    rig.f.step();
    EXPECT_TRUE(rig.two->IsDragging());
    EXPECT_FALSE(rig.one->IsDragging()) << "a press belongs to the object under it only";
    in.mouseMove(rig.screen({0.5f, -1}));
    rig.f.step();
    // Checked while the button is still down: the end of the line has to move with the pointer,
    // not only on release.
    EXPECT_NEAR(rig.two->Line()->getPosition(1).x, 0.5f, 1e-3);
    EXPECT_NEAR(rig.two->EndPoint().y, -1, 1e-3);
    // The camera stands at z -10, so the end point has to be brought back onto the plane of the
    // objects.
    EXPECT_EQ(rig.two->EndPoint().z, 0);
    // The pointer jumps here from (0.5, -1), which is over no form, without a move in between; the
    // drop counts only if it is judged where the button is released.
    in.mouseButtonUp(rig.screen({-2, -2}));
    rig.f.step();
    rig.drag({-2, 2}, {2, -2});
    EXPECT_EQ(rig.f.logs.count("Correct Form!"), 2);
    EXPECT_EQ(rig.score->text, " 20");
}

TEST(DragLine, AnObjectThatWasNotDraggedIsNotJudgedEvenWithItsFormAtTheOrigin) {
    // Object two was never dragged: its drop point is still the origin, where its form lies.
    DragRig rig(true);
    rig.drag({-2, 2}, {-2, -2}); // a wrong drop of object one
    Input& in = rig.f.input();
    // The point lies outside every collider, the nearest form ending at (2.75, -2.75). If this
    // release made object two judge its untouched drop point, it would find its own form there and
    // score 10.
    in.mouseButtonDown(rig.screen({4, -4})); // a tap on nothing
    rig.f.step();
    in.mouseButtonUp(rig.screen({4, -4}));
    rig.f.step();
    EXPECT_EQ(rig.f.logs.count("Correct Form!"), 0);
    EXPECT_EQ(rig.score->text, " 0");
    EXPECT_TRUE(rig.two->enabled());
    EXPECT_FALSE(rig.lineShown(rig.two));
}

// ---------------------------------------------------------------------------- card layout

struct Cards {
    slate::testing::SceneFixture f{quietWorld()};
    RandomizeCards* layout = nullptr;
    std::vector<GameObject*> top, bottom;

    // Sets up the layout on an inactive anchor, then activates it and runs a frame. The members
    // top and bottom keep the cards in creation order, while the layout's own lists end up
    // shuffled.
    Cards(Vec3 anchor, int nTop, int nBottom, float offsetV, float offsetH, float width = 2) {
        Scene& s = f.emptyScene("Cards");
        GameObject* a = s.createObject("Anchor");
        a->setActive(false);
        a->transform().setPosition(anchor);
        auto card = [&](const std::string& name) {
            GameObject* c = s.createObject(name);
            c->addComponent<render::SpriteRenderer>()->setSize({width, 1.5f});
            return c;
        };
        layout = a->addComponent<RandomizeCards>();
        layout->offsetV = offsetV;
        layout->offsetH = offsetH;
        for (int i = 0; i < nTop; ++i)
            top.push_back(card("Top" + std::to_string(i))), layout->cardsTop.emplace_back(top.back());
        for (int i = 0; i < nBottom; ++i)
            bottom.push_back(card("Bottom" + std::to_string(i))),
                layout->cardsBottom.emplace_back(bottom.back());
        // Seeded just before activation so that the layout's shuffles are the first draws after
        // the seed, which a test can repeat with its own generator.
        f.engine().random().seed(5);
        a->setActive(true);
        f.step();
    }
    // Positions come in list order and are not sorted, so comparing them with rising values also
    // checks that the list runs from left to right.
    static std::vector<float> xs(const std::vector<Handle<GameObject>>& row) {
        std::vector<float> out;
        for (auto& c : row)
            out.push_back(c->transform().position().x);
        return out;
    }
};

// As the numbers show, offsetV is the gap between neighbours in a row and offsetH the distance of
// each row from the anchor's y. Width 2 and gap 0.5 put three cards 2.5 apart, at -2.5, 0 and 2.5.
// Four cards without a gap around x 1 start at 1 - 1.5 * 2 = -2 and end at 4.
TEST(RandomizeCards, RowsAreSpreadEvenlyAroundTheAnchorInShuffledOrder) {
    struct Case {
        const char* name;
        Vec3 anchor;
        int cards;
        float offsetV, offsetH;
        std::vector<float> xs;
        float topY, bottomY;
    };
    for (const Case& c : {Case{"ThreeCardsOfWidthTwo", {0, 0, 0}, 3, 0.5f, 3, {-2.5f, 0, 2.5f}, 3, -3},
                          Case{"RowsAroundYOne", {0, 1, 0}, 3, 0.5f, 3, {-2.5f, 0, 2.5f}, 4, -2},
                          Case{"OneCardOnTheAnchor", {1.5f, -1, 2}, 1, 0.5f, 2, {1.5f}, 1, -3},
                          Case{"FourCardsNoGap", {1, 0, 0}, 4, 0, 1, {-2, 0, 2, 4}, 1, -1}}) {
        SCOPED_TRACE(c.name);
        Cards rig(c.anchor, c.cards, c.cards, c.offsetV, c.offsetH);
        auto topXs = Cards::xs(rig.layout->cardsTop), bottomXs = Cards::xs(rig.layout->cardsBottom);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_NEAR(topXs[i], c.xs[i], 1e-4);
            EXPECT_NEAR(bottomXs[i], c.xs[i], 1e-4);
        }
        for (auto& card : rig.layout->cardsTop) {
            EXPECT_NEAR(card->transform().position().y, c.topY, 1e-4);
            EXPECT_NEAR(card->transform().position().z, c.anchor.z, 1e-4);
        }
        for (auto& card : rig.layout->cardsBottom)
            EXPECT_NEAR(card->transform().position().y, c.bottomY, 1e-4);
    }
}

TEST(RandomizeCards, TheRowsAreShuffledTopFirstFromTheSharedGenerator) {
    Cards rig({0, 0, 0}, 5, 5, 0.25f, 2);
    Random expected;
    expected.seed(5);
    std::vector<GameObject*> top = rig.top, bottom = rig.bottom;
    // The order of these two calls is part of the check: both rows draw from one generator, so
    // shuffling the bottom row first would give each row different draws.
    FisherYatesShuffle(top, expected);
    FisherYatesShuffle(bottom, expected);
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(rig.layout->cardsTop[i].get(), top[i]);
        EXPECT_EQ(rig.layout->cardsBottom[i].get(), bottom[i]);
    }
    // Order on screen follows the shuffled order.
    auto xs = Cards::xs(rig.layout->cardsTop);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST(RandomizeCards, AnEmptyRowIsReportedAndTheOtherRowStillLaidOut) {
    Cards rig({0, 0, 0}, 2, 0, 0.5f, 3);
    EXPECT_TRUE(rig.f.logs.containsSubstring("a row without cards cannot be laid out"));
    // Two cards of width 2 with a gap of 0.5 stand 2.5 apart, at -1.25 and 1.25. The first list
    // entry is the left one whichever card the shuffle put there.
    EXPECT_NEAR(Cards::xs(rig.layout->cardsTop)[0], -1.25f, 1e-4);
}

} // namespace
