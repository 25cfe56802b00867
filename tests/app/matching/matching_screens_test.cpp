// The shipped two-column screens played to the end by taps where a child's finger would go:
// every board of each screen, one wrong pair first, then every pair; the well-done panel and
// play again. Screenshots of a board in play and finished go to <build>/screenshots/.
#include "matching/FitCardRows.h"
#include "matching/MatchFeedback.h"
#include "matching/MatchManager.h"
#include "matching/MatchRounds.h"
#include "matching/NewMatchManager.h"
#include "matching/NewMatchManager1.h"
#include "ui_tap.h"

#include "support/shipped_content.h"

#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace slate;

// Each string is looked up at run time with engine().find, so a renamed scene object fails here
// and not at compile time. The play again button has no field: it is expected at done +
// "/Card/PlayAgainButton".
struct Board {
    const char* game; // root object with the game and its MatchFeedback
    const char* tab;  // tab button that opens its panel
    const char* panel;
    const char* done; // its well-done panel
};
// The boards are played in the listed order within one loaded scene, so logs and sound requests
// add up across them. The drag tests leave the list empty.
struct Screen {
    const char* scene;
    std::vector<Board> boards;
};
// Width greater than height counts as landscape. That comparison picks both the test name and the
// suffix of the screenshot files.
struct Param {
    Screen screen;
    int width, height;
};

// GoogleTest finds this by argument-dependent lookup and prints, say, "NurseryDilemma 1080x1920"
// in its messages instead of the raw bytes of the struct.
void PrintTo(const Param& p, std::ostream* os) {
    *os << p.screen.scene << ' ' << p.width << 'x' << p.height;
}

// The B button that is right for A button i, found the way each game judges.
int partnerOf(TwoColumnMatch& g, int i) {
    auto* a = g.buttonsA[i].get();
    for (int j = 0; j < static_cast<int>(g.buttonsB.size()); ++j) {
        auto* b = g.buttonsB[j].get();
        // Buttons already matched are switched off and would not take a tap. Skipping them matters
        // when two pairs share a text: the next free button is then returned, not the used one.
        if (!b->isInteractable()) continue;
        // MatchManager shows pair i on button i in both columns, so button indexes are also list
        // indexes, and pairs with equal B texts are interchangeable. The other games shuffle, so
        // an index says nothing there and the two shown labels must occur together in one listed
        // pair.
        if (dynamic_cast<MatchManager*>(&g)) {
            if (g.matchItems[i].itemB == g.matchItems[j].itemB) return j;
        } else {
            for (auto& item : g.matchItems)
                if (item.itemA == g.LabelText(a) && item.itemB == g.LabelText(b)) return j;
        }
    }
    // No enabled B button suits this A button, which is possible when a shuffled column shows only
    // some of the pairs.
    return -1;
}

// The case's shipped scene on its screen, once the opening square has slid away (in SetUp, so
// each test starts at the first board), and where its pictures go.
class MatchingScreen : public ::testing::TestWithParam<Param> {
  protected:
    // Each derived fixture passes a fixed seed, so a shuffled board comes out the same on every
    // run and a failure can be repeated.
    explicit MatchingScreen(uint64_t seed) : seed_(seed) {}
    void SetUp() override {
        screen_ =
            slate::testing::openScreen(GetParam().screen.scene, GetParam().width, GetParam().height, seed_);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so fixture() can
        // dereference the pointer without a check.
        ASSERT_TRUE(screen_);
    }
    slate::testing::SceneFixture& fixture() { return *screen_; }
    std::string shotPath(const std::string& scene, const std::string& board, const std::string& state) const {
        // For instance, the letters board in play at 1080x1920 gives
        // "NurseryDilemma_LettersGame_play_portrait.png". The suffix follows the size the case
        // began with, so a shot taken after the screen turns keeps the first orientation in its
        // name.
        bool landscape = GetParam().width > GetParam().height;
        return slate::testing::screenshotFile(scene + "_" + board + "_" + state +
                                              (landscape ? "_landscape" : "_portrait") + ".png");
    }

  private:
    uint64_t seed_;
    std::unique_ptr<slate::testing::SceneFixture> screen_;
};

class MatchingScreens : public MatchingScreen {
  protected:
    MatchingScreens() : MatchingScreen(17) {}
};

TEST_P(MatchingScreens, EveryBoardCanBePlayedToTheEndByTaps) {
    const Param& p = GetParam();
    slate::testing::SceneFixture& f = fixture();
    auto& audio = Audio::of(f.engine());
    // Pairs matched over all the boards so far. The log and sound counts at the end cover the
    // whole visit, so they need this sum and not one board's number.
    int right = 0;
    for (const Board& board : p.screen.boards) {
        SCOPED_TRACE(board.game);
        GameObject* root = f.engine().find(board.game);
        ASSERT_NE(root, nullptr);
        // Asking for the base class finds whichever two-column game the object carries, so one
        // loop plays them all. Only partnerOf tells them apart.
        auto* game = root->getComponent<TwoColumnMatch>();
        auto* feedback = root->getComponent<MatchFeedback>();
        ASSERT_TRUE(game && feedback);
        ASSERT_TRUE(quiztest::tapObject(f, f.engine().find(board.tab)));
        f.steps(2);
        ASSERT_TRUE(f.engine().find(board.panel)->activeInHierarchy());
        int n = static_cast<int>(game->buttonsA.size());
        // The play screenshot below also leans on this: it uses button n / 2 + 1, which for n = 4
        // is 3, the last one, but for n = 2 would lie past the end.
        ASSERT_GE(n, 4) << "enough pairs to play for a while";
        for (auto& b : game->buttonsA) {
            Rect r = b->getComponent<ui::RectTransform>()->worldRect();
            EXPECT_GE(r.x, 0);
            EXPECT_LE(r.x + r.w, f.width());
            EXPECT_GE(r.y, 0);
            EXPECT_GE(r.h, 80) << "big enough for a small finger";
        }

        // A wrong pair first: a soft flash and the gentle sound, nothing switched off.
        int wrongB = (partnerOf(*game, 0) + 1) % n;
        // wrongB is the button after the right one, wrapping at the end: partner 5 of 6 gives 0.
        // The step needs a board where that neighbour does not suit A button 0 as well.
        ASSERT_TRUE(quiztest::tapObject(f, &game->buttonsA[0]->gameObject()));
        EXPECT_EQ(feedback->ColorOf(game->buttonsA[0].get()), feedback->highlightColor)
            << "the pending choice shows";
        ASSERT_TRUE(quiztest::tapObject(f, &game->buttonsB[wrongB]->gameObject()));
        // The colour is read before more time passes, because the flash is temporary: after the
        // wait below the button must be back to normalColor.
        EXPECT_EQ(feedback->ColorOf(game->buttonsB[wrongB].get()), feedback->wrongColor);
        // A wrong pair must leave its buttons usable, since the loop below starts with this same A
        // button and its right partner.
        EXPECT_TRUE(game->buttonsA[0]->isInteractable());
        f.seconds(0.8);
        EXPECT_EQ(feedback->ColorOf(game->buttonsB[wrongB].get()), feedback->normalColor);

        for (int i = 0; i < n; ++i) {
            // Looked up afresh for each pair, because partnerOf leaves out the buttons that
            // earlier turns of the loop switched off.
            int j = partnerOf(*game, i);
            ASSERT_GE(j, 0) << "every A button has its partner on screen";
            // Half of the pairs B first.
            auto* first = i % 2 ? &game->buttonsB[j]->gameObject() : &game->buttonsA[i]->gameObject();
            // Odd i reverses the order: pair 0 is tapped A then B, pair 1 B then A. Both orders
            // must end in the same judgement.
            auto* second = i % 2 ? &game->buttonsA[i]->gameObject() : &game->buttonsB[j]->gameObject();
            ASSERT_TRUE(quiztest::tapObject(f, first));
            ASSERT_TRUE(quiztest::tapObject(f, second));
            f.steps(2);
            EXPECT_FALSE(game->buttonsA[i]->isInteractable());
            // One point a pair, counted per board: the first right pair gives "Score: 1", so the
            // wrong pair before it has cost nothing.
            EXPECT_EQ(game->scoreText->text, "Score: " + std::to_string(i + 1));
            // Happens once a board. With n = 6 it is at i = 3, when four pairs are found and
            // button 4 is tapped as the pending choice.
            if (i == n / 2) {
                // In play: some pairs found, one choice pending.
                int next = i + 1;
                ASSERT_TRUE(quiztest::tapObject(f, &game->buttonsA[next]->gameObject()));
                ASSERT_TRUE(f.screenshot(shotPath(p.screen.scene, board.game, "play")));
                // Both taps fall in column A, so neither may cause a judgement. A stray one would
                // raise the "Match Incorrect!" count checked at the end above one per board.
                ASSERT_TRUE(quiztest::tapObject(f, &game->buttonsA[next]->gameObject())); // same choice again
            }
        }
        right += n;
        // The panel is only looked at after a second, so it may take a moment to appear once the
        // last pair is found.
        f.seconds(1.0);
        GameObject* done = f.engine().find(board.done);
        ASSERT_TRUE(done->activeInHierarchy()) << "the child is told the board is finished";
        ASSERT_TRUE(f.screenshot(shotPath(p.screen.scene, board.game, "finished")));
        // Playing again also closes the panel, which has to be gone before the next turn of the
        // loop taps another board's tab.
        ASSERT_TRUE(
            quiztest::tapObject(f, f.engine().find(std::string(board.done) + "/Card/PlayAgainButton")));
        f.steps(2);
        EXPECT_FALSE(done->activeInHierarchy());
        EXPECT_EQ(game->scoreText->text, "Score: 0");
        for (auto& b : game->buttonsA)
            EXPECT_TRUE(b->isInteractable());
    }
    // Totals for the whole visit: two boards of six pairs would give 12 right and 2 wrong. An
    // extra or a lost judgement on any board shows up here, even if that board's score looked
    // right.
    EXPECT_EQ(f.logs.count("Match Correct!"), right);
    EXPECT_EQ(f.logs.count("Match Incorrect!"), static_cast<int>(p.screen.boards.size()));
    EXPECT_EQ(audio.requestCount("audio/sfx/correct.ogg"), right);
    EXPECT_EQ(audio.requestCount("audio/sfx/wrong.ogg"), static_cast<int>(p.screen.boards.size()));
    // Once per board, not once per pair, and not again when play again resets the board.
    EXPECT_EQ(audio.requestCount("audio/sfx/level_won.ogg"), static_cast<int>(p.screen.boards.size()));
    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 0);
}

const Screen kNursery{"NurseryDilemma",
                      {{"LettersGame", "Canvas/Tabs/LettersTab", "Canvas/LettersPanel", "Canvas/LettersDone"},
                       {"HindiGame", "Canvas/Tabs/HindiTab", "Canvas/HindiPanel", "Canvas/HindiDone"}}};
const Screen kLkg{"LKGRealDilemma",
                  {{"NumbersGame", "Canvas/Tabs/NumbersTab", "Canvas/NumbersPanel", "Canvas/NumbersDone"},
                   {"AnimalsGame", "Canvas/Tabs/AnimalsTab", "Canvas/AnimalsPanel", "Canvas/AnimalsDone"}}};

INSTANTIATE_TEST_SUITE_P(Screens, MatchingScreens,
                         ::testing::Values(Param{kNursery, 1080, 1920}, Param{kNursery, 1920, 1080},
                                           Param{kLkg, 1080, 1920}, Param{kLkg, 1920, 1080}),
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // such as "LKGRealDilemmaPortrait". A second size of the same shape
                             // for one scene would clash.
                             return std::string(info.param.screen.scene) +
                                    (info.param.width > info.param.height ? "Landscape" : "Portrait");
                         });

// ---------------------------------------------------------------------------- drag lines

// Press on a world point, move there in a few frames (one move a frame) and lift, as a mouse.
void dragWorld(slate::testing::SceneFixture& f, Vec3 from, Vec3 to, int steps = 6) {
    auto* cam = render::Camera::main(f.engine());
    // Only x and y of the point count. Cards may lie at different depths, so z is set to 0 before
    // the camera maps the point to the screen.
    auto screen = [&](Vec3 w) { return cam->worldToScreenPoint({w.x, w.y, 0}).xy(); };
    Input& in = f.input();
    in.mouseButtonDown(screen(from));
    // Press, moves and release each get a frame of their own, so the game sees them as separate
    // events: 1 + 6 + 1 = 8 frames with the default steps.
    f.step();
    for (int i = 1; i <= steps; ++i) {
        // Runs from 1/6 to 6/6 of the way with six steps, so the pointer already rests on the
        // target for a frame before the button is lifted there.
        in.mouseMove(screen(from + (to - from) * (static_cast<float>(i) / steps)));
        f.step();
    }
    in.mouseButtonUp(screen(to));
    f.step();
}

class DragScreen : public MatchingScreen {
  protected:
    DragScreen() : MatchingScreen(23) {}
};

TEST_P(DragScreen, EveryRoundOfPicturesIsLinkedToItsShadowsToTheEnd) {
    slate::testing::SceneFixture& f = fixture();
    auto* flow = f.engine().findObjectOfType<MatchRounds>();
    ASSERT_NE(flow, nullptr);
    auto* score = f.engine().find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>();
    auto* cam = render::Camera::main(f.engine());
    // The visible part of the world in world units, the same units as the sprite bounds compared
    // with it below.
    Rect view = cam->viewportRect();
    auto& audio = Audio::of(f.engine());
    int points = 0;
    for (int r = 0; r < static_cast<int>(flow->rounds.size()); ++r) {
        SCOPED_TRACE("round " + std::to_string(r + 1));
        // The test never starts a round itself. After the last picture of a round, MatchRounds
        // must have moved on during the wait at the end of the loop.
        ASSERT_EQ(flow->CurrentRound(), r);
        // Pictures and shadows are collected from this round's object alone, so cards of the other
        // rounds cannot slip into the lists.
        GameObject* round = flow->rounds[r].get();
        ASSERT_TRUE(round->activeInHierarchy());
        auto pictures = round->getComponentsInChildren<ObjectMatchingGame>();
        auto forms = round->getComponentsInChildren<ObjectMatchForm>();
        ASSERT_GE(pictures.size(), 3u);
        ASSERT_EQ(pictures.size(), forms.size());
        for (auto* g : pictures) {
            Rect b = g->getComponent<render::SpriteRenderer>()->bounds();
            EXPECT_GE(b.x, view.x) << "every card is on screen";
            EXPECT_LE(b.x + b.w, view.x + view.w);
        }
        // Pairs a picture with its shadow by id and not by place in the lists, whose orders need
        // not agree.
        auto formOf = [&](int id) {
            for (auto* form : forms)
                if (form->Get_ID() == id) return form;
            // The cast gives both returns the same type. A bare nullptr would deduce another type
            // and the lambda would not compile.
            return static_cast<ObjectMatchForm*>(nullptr);
        };
        if (r == 0) {
            // A wrong line first: it goes, the picture wobbles back to its place.
            ObjectMatchingGame* g = pictures[0];
            Vec3 home = g->transform().position();
            // The shadow that belongs to picture 1 is the wrong target for picture 0.
            ObjectMatchForm* other = formOf(pictures[1]->matchId);
            dragWorld(f, home, other->transform().position());
            EXPECT_FALSE(g->Line()->enabled());
            // A picture's component stays enabled until it is linked, which is how these tests
            // tell an open picture from a finished one.
            EXPECT_TRUE(g->enabled());
            // Long enough for the wobble to end. The position is compared only then, with a small
            // tolerance for float steps.
            f.seconds(0.6);
            EXPECT_NEAR(g->transform().position().x, home.x, 1e-4);
            EXPECT_EQ(audio.requestCount("audio/sfx/wrong.ogg"), 1);
        }
        // Picture 0 is included, so the one that was just refused must still accept its right
        // shadow.
        for (size_t k = 0; k < pictures.size(); ++k) {
            ObjectMatchingGame* g = pictures[k];
            ObjectMatchForm* form = formOf(g->matchId);
            ASSERT_NE(form, nullptr);
            dragWorld(f, g->transform().position(), form->transform().position());
            points += 10;
            EXPECT_FALSE(g->enabled());
            EXPECT_TRUE(g->Line()->enabled()) << "the right line stays";
            // The label starts with a space, then ten points a picture over all rounds: " 10", "
            // 20" and so on. The score is not set back between rounds.
            EXPECT_EQ(score->text, " " + std::to_string(points));
            EXPECT_EQ(form->getComponent<render::SpriteRenderer>()->sprite(),
                      g->getComponent<render::SpriteRenderer>()->sprite())
                << "the shadow fills in";
            // One shot per case, in the second round with two pictures linked.
            if (r == 1 && k == 1) {
                f.steps(30);
                ASSERT_TRUE(f.screenshot(shotPath("ClassDilemma", "Rounds", "play")));
            }
        }
        // The next round starts roundDelay seconds after the last link, and 0.3 seconds are added
        // as a margin. After the final round the same wait lets the all-done panel appear.
        f.seconds(flow->roundDelay + 0.3);
    }
    EXPECT_TRUE(flow->Finished());
    GameObject* done = f.engine().find("Canvas/AllDone");
    ASSERT_TRUE(done->activeInHierarchy());
    ASSERT_TRUE(f.screenshot(shotPath("ClassDilemma", "Rounds", "finished")));
    // points / 10 is the number of pictures linked, so the wrong line in round one must not have
    // logged a match. The minimum of 120 points below means at least 12 pictures.
    EXPECT_EQ(f.logs.count("Correct Form!"), points / 10);
    EXPECT_GE(points, 120) << "enough pictures for a few minutes";
    EXPECT_EQ(audio.requestCount("audio/sfx/correct.ogg"), points / 10);
    // The winning sound belongs to the end of the whole game, unlike the two-column boards, where
    // each finished board plays it.
    EXPECT_EQ(audio.requestCount("audio/sfx/level_won.ogg"), 1);
    EXPECT_EQ(f.logs.countLevel(log::Level::Error), 0);
    EXPECT_EQ(f.logs.countLevel(log::Level::Warning), 0);

    ASSERT_TRUE(quiztest::tapObject(f, f.engine().find("Canvas/AllDone/Card/PlayAgainButton")));
    f.steps(5);
    // The first load and the reload. The objects found earlier belong to the scene before the
    // reload, so flow and score are looked up again below rather than reused.
    EXPECT_EQ(f.logs.count("Scene loaded: ClassDilemma"), 2);
    auto* again = f.engine().findObjectOfType<MatchRounds>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CurrentRound(), 0);
    EXPECT_EQ(f.engine().find("Canvas/ScoreBadge/Text")->getComponent<ui::Label>()->text, " 0");
}

// The cards of a round use the room between the title and the hint line on either screen shape,
// never overlap, never leave the room; turned mid-round, a line already drawn stays between its
// picture and its shadow and the rest of the round plays on.
TEST_P(DragScreen, CardsFillTheRoomWithoutOverlapAndFollowATurnedScreen) {
    slate::testing::SceneFixture& f = fixture();
    auto* flow = f.engine().findObjectOfType<MatchRounds>();
    ASSERT_NE(flow, nullptr);
    GameObject* round = flow->rounds[0].get();
    auto* fit = round->getComponent<FitCardRows>();
    ASSERT_NE(fit, nullptr);
    // These lists are kept across the turn of the screen: the layout moves and resizes the same
    // cards, so only their bounds have to be read again.
    auto pictures = round->getComponentsInChildren<ObjectMatchingGame>();
    auto forms = round->getComponentsInChildren<ObjectMatchForm>();
    auto formOf = [&](int id) {
        for (auto* form : forms)
            if (form->Get_ID() == id) return form;
        return static_cast<ObjectMatchForm*>(nullptr);
    };
    // Called before and after the turn. Everything it measures is read inside, so the second call
    // sees the new room, view and card bounds.
    auto checkLayout = [&](int width, int height) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Rect room = fit->Room();
        Rect view = render::Camera::main(f.engine())->viewportRect();
        std::vector<Rect> cards;
        for (auto* g : pictures)
            cards.push_back(g->getComponent<render::SpriteRenderer>()->bounds());
        for (auto* form : forms)
            cards.push_back(form->getComponent<render::SpriteRenderer>()->bounds());
        float largest = 0;
        for (size_t i = 0; i < cards.size(); ++i) {
            const Rect& a = cards[i];
            // The small tolerance, here and below, lets a card touch the edge of the room despite
            // float rounding.
            EXPECT_GE(a.x, room.x - 1e-3f);
            EXPECT_LE(a.x + a.w, room.x + room.w + 1e-3f);
            EXPECT_GE(a.y, room.y - 1e-3f);
            EXPECT_LE(a.y + a.h, room.y + room.h + 1e-3f);
            for (size_t j = i + 1; j < cards.size(); ++j) {
                const Rect& b = cards[j];
                // Two rectangles are apart when one ends before the other begins on at least one
                // axis. Touching edges count as apart.
                bool apart = a.x + a.w <= b.x + 1e-3f || b.x + b.w <= a.x + 1e-3f ||
                             a.y + a.h <= b.y + 1e-3f || b.y + b.h <= a.y + 1e-3f;
                EXPECT_TRUE(apart) << "cards " << i << " and " << j << " overlap";
            }
            largest = std::max(largest, a.w);
        }
        // The cards use the room: they could not grow without spilling along the lines of cards
        // (four cards and their gaps) or across them (two cards and the room for the lines), or
        // they have reached their largest size.
        bool tall = room.h > room.w;
        // Cards run along the longer side of the room, so the same size check serves both screen
        // shapes.
        float along = tall ? room.h : room.w, across = tall ? room.w : room.h;
        // Say the room is 10 long with gaps of 0.5: cards of 2 take 4 * 2 + 3 * 0.5 = 9.5, more
        // than 9, and pass. Cards of 1.5 take only 7.5 and must then fill the room across or be at
        // maxCard.
        EXPECT_TRUE(4 * largest + 3 * fit->gap > 0.9f * along || 2 * largest + fit->between > 0.9f * across ||
                    largest > fit->maxCard - 1e-3f)
            << "cards of " << largest << " in a room of " << room.w << "x" << room.h;
        // A floor that does not depend on the layout's own settings: a small room or a low maxCard
        // could satisfy the check above with tiny cards.
        EXPECT_GT(largest, 0.2f * std::min(view.w, view.h));
        // Uses the size passed in and not GetParam(), because after the turn the two are swapped.
        EXPECT_EQ(fit->Columns(), height > width);
    };
    const int w = GetParam().width, h = GetParam().height;
    checkLayout(w, h);
    ASSERT_TRUE(f.screenshot(shotPath("ClassDilemma", "Rounds", "start")));

    // One right line, then the screen turns.
    ObjectMatchingGame* linked = pictures[0];
    ObjectMatchForm* its = formOf(linked->matchId);
    ASSERT_NE(its, nullptr);
    dragWorld(f, linked->transform().position(), its->transform().position());
    ASSERT_FALSE(linked->enabled());
    // A wrong line just before the turn: the picture is still shaking when the cards move, and
    // settles at its new place, not its old one.
    ObjectMatchingGame* shaking = pictures[1];
    // The target is the shadow already linked to picture 0, so the line is refused. No time is
    // spent between this and the resize, otherwise the wobble would be over before the cards move.
    dragWorld(f, shaking->transform().position(), its->transform().position());
    ASSERT_TRUE(shaking->enabled());
    // Height and width change places: a 1080x1920 case goes on at 1920x1080.
    f.renderer()->handleResize(h, w);
    f.steps(3);
    f.seconds(0.6);
    checkLayout(h, w);
    ASSERT_TRUE(f.screenshot(shotPath("ClassDilemma", "Rounds", "turned")));
    auto* line = linked->Line();
    // Point 0 belongs to the picture and point 1 to the shadow. Both are checked against the
    // cards' new bounds, so a line left at its old coordinates fails.
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(linked->getComponent<render::SpriteRenderer>()->bounds().contains(line->getPosition(0).xy()))
        << "the line starts on its picture";
    EXPECT_TRUE(its->getComponent<render::SpriteRenderer>()->bounds().contains(line->getPosition(1).xy()))
        << "and ends on its shadow";
    // The moved and grown colliders take the rest of the round.
    for (size_t k = 1; k < pictures.size(); ++k) {
        // Starts at 1 because picture 0 is linked already. Positions are read at the moment of
        // each drag, so they are those of the turned layout.
        ObjectMatchingGame* g = pictures[k];
        dragWorld(f, g->transform().position(), formOf(g->matchId)->transform().position());
        EXPECT_FALSE(g->enabled()) << k;
    }
    // One match per picture, which also shows that the turn did not judge the first link a second
    // time.
    EXPECT_EQ(f.logs.count("Correct Form!"), static_cast<int>(pictures.size()));
}

INSTANTIATE_TEST_SUITE_P(Screens, DragScreen,
                         ::testing::Values(Param{{"ClassDilemma", {}}, 1080, 1920},
                                           Param{{"ClassDilemma", {}}, 1920, 1080}),
                         [](const auto& info) {
                             // The shape alone is a unique name here, as both cases use the same
                             // scene.
                             return info.param.width > info.param.height ? "Landscape" : "Portrait";
                         });

} // namespace
