// The card grid builder and the memory game flow, on a grid built in code with a fixed seed.
#include "memory/AddButtons.h"
#include "memory/GameController.h"
#include "memory/GridCellFitter.h"

#include "support/scene_fixture.h"

#include "engine/audio/audio.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

namespace {

using namespace slate;
namespace fs = std::filesystem;

// Checks the card grid builder, the memory game rules and the cell size calculation without the
// shipped scene, except for one test that loads it to look at its line colour. MemoryRig builds a
// small scene by hand, and the tests then drive it by clicking cards directly and moving the
// fixture's clock forward. Pairs are found by reading the controller's deal and grouping cards by
// picture name, so the tests hold for whatever order the shuffle gives. Timing matters throughout:
// a check must run out before the next click counts, and a replaced grid needs one step before its
// old cells are gone.
const char* kBack = "cards/card_back.png";

// Builds the template that the rig registers under the name Card. Leaving out the Image gives a
// card with nothing to outline, which one of the builder tests relies on.
json cardDesign(bool withImage = true) {
    json comps = json::array({{{"type", "RectTransform"}}});
    if (withImage) comps.push_back({{"type", "Image"}, {"sprite", kBack}});
    comps.push_back({{"type", "Button"}});
    return {{"name", "Card"}, {"components", comps}};
}

// Holds a fixture and the hand-made scene inside it. The raw pointers refer to objects in that
// scene, so they must not be used after the rig is gone. Without a controller gc stays null, and
// card(), pairs(), clearLevel() and mismatch() must not be called, since they go straight through
// it.
struct MemoryRig {
    std::unique_ptr<slate::testing::SceneFixture> fixture;
    slate::testing::SceneFixture& f() { return *fixture; }
    GameObject* field = nullptr;
    AddButtons* builder = nullptr;
    GameController* gc = nullptr;
    GameObject* win = nullptr;
    ui::Button* next = nullptr;
    ui::Label* score = nullptr;

    // The content folder can be swapped for a temporary one, so that tests can choose how many
    // pictures each card folder holds. By the end of the constructor one step has run, and with a
    // controller the tests expect level 1 to be dealt already.
    explicit MemoryRig(fs::path content = SLATE_CONTENT_DIR, bool withController = true,
                       bool cardImage = true) {
        slate::testing::FixtureOptions o;
        o.render = platform::RenderBackend::Null;
        // A fixed seed makes the shuffles repeat from run to run, so a failure can be reproduced.
        o.seed = 3;
        o.contentDir = content;
        o.loadSceneList = false;
        fixture = std::make_unique<slate::testing::SceneFixture>(o);
        Scene& s = f().emptyScene("CrackThePuzzle");
        s.setTemplates(json{{"Card", cardDesign(cardImage)}});
        field = s.createObject("PlayField");
        auto* rt = field->addComponent<ui::RectTransform>();
        rt->setSizeDelta({1000, 1000});
        field->addComponent<ui::GridLayoutGroup>()->cellSize = {200, 200};
        GameObject* w = s.createObject("WinText");
        win = w;
        GameObject* n = s.createObject("NextLevel");
        n->addComponent<ui::Image>();
        next = n->addComponent<ui::Button>();
        score = s.createObject("Score")->addComponent<ui::Label>();

        GameObject* game = s.createObject("Game");
        // The object stays inactive while its components are added and wired together, and is
        // switched on just before the first step. Activating it earlier could start the components
        // with their references still null.
        game->setActive(false);
        builder = game->addComponent<AddButtons>();
        builder->puzzleField = field;
        builder->btn = s.findTemplate("Card");
        if (withController) {
            gc = game->addComponent<GameController>();
            gc->bgImage = kBack;
            gc->winText = win;
            gc->nextLevelButton = next;
            gc->scoreText = score;
            gc->addButtons = builder;
            gc->correctMatchClip = AudioClip("audio/sfx/match.ogg");
            gc->incorrectMatchClip = AudioClip("audio/sfx/mismatch.ogg");
            gc->winClip = AudioClip("audio/sfx/level_won.ogg");
        }
        game->setActive(true);
        f().step();
    }

    Audio& audio() { return Audio::of(f().engine()); }
    // Cells of a replaced grid remain children of the field until the frame ends, so those already
    // being destroyed are left out. A test that reads childCount() directly has to step first.
    std::vector<GameObject*> containers() const {
        std::vector<GameObject*> out;
        for (auto* c : field->transform().children())
            if (!c->isDestroying()) out.push_back(c);
        return out;
    }
    // Expects an Image on the button and dereferences it unchecked, so it does not suit cards
    // built with cardImage set to false.
    static std::string spriteOf(ui::Button* b) { return b->getComponent<ui::Image>()->sprite; }
    ui::Button* card(int i) { return gc->Buttons().at(i); }
    // Card numbers of every pair, by the picture names behind the cards.
    std::vector<std::pair<int, int>> pairs() {
        // A picture dealt more than once puts four or more cards under one name. Taking them two
        // at a time turns cards 0, 3, 4 and 7 into the pairs (0, 3) and (4, 7). The condition k +
        // 1 < size leaves out a last card without a partner, and the map returns the pairs in
        // order of picture name.
        std::map<std::string, std::vector<int>> byName;
        const auto& deal = gc->GamePuzzles();
        for (int i = 0; i < static_cast<int>(deal.size()); ++i)
            byName[deal[i].name].push_back(i);
        std::vector<std::pair<int, int>> out;
        for (auto& [name, cards] : byName)
            for (size_t k = 0; k + 1 < cards.size(); k += 2)
                out.emplace_back(cards[k], cards[k + 1]);
        return out;
    }
    // Turns every pair and waits out each check.
    void clearLevel() {
        // The pairs are worked out once, before the first click. The wait of 1.05 seconds goes
        // just past the one-second match check; without it the next pair would be clicked during
        // the check and ignored.
        for (auto [a, b] : pairs()) {
            card(a)->click();
            card(b)->click();
            f().seconds(1.05);
        }
    }
    // Finds the first card whose picture differs from card 0. If every card shows the same picture
    // the result is {-1, -1}, which is not a usable card number.
    std::pair<int, int> mismatch() {
        const auto& deal = gc->GamePuzzles();
        for (int i = 1; i < static_cast<int>(deal.size()); ++i)
            if (deal[i].name != deal[0].name) return {0, i};
        return {-1, -1};
    }
};

TEST(AddButtons, CreateGridMakesNamedCellsWithFramedCards) {
    // No controller is attached, so the only grids in the field are the ones this test asks for.
    MemoryRig r(SLATE_CONTENT_DIR, false);
    r.builder->CreateGrid(2, 3);
    auto* grid = r.field->getComponent<ui::GridLayoutGroup>();
    EXPECT_EQ(grid->constraint, ui::GridConstraint::FixedColumnCount);
    EXPECT_EQ(grid->constraintCount, 3);
    EXPECT_EQ(r.builder->rows, 2);
    EXPECT_EQ(r.builder->columns, 3);
    auto cells = r.containers();
    ASSERT_EQ(cells.size(), 6u);
    int bars = 0;
    for (int i = 0; i < 6; ++i) {
        GameObject* c = cells[i];
        EXPECT_EQ(c->name(), "ButtonContainer" + std::to_string(i));
        // The cells take the 200 by 200 size that the rig set on the layout group.
        EXPECT_EQ(c->getComponent<ui::RectTransform>()->sizeDelta, (Vec2{200, 200}));
        // One card and four border bars. This is an assertion that ends the test, because the
        // lines below index the children up to 4.
        ASSERT_EQ(c->transform().childCount(), 5);
        GameObject* card = c->transform().child(0);
        EXPECT_EQ(card->name(), "Button" + std::to_string(i));
        EXPECT_EQ(card->tag(), "PuzzleButton");
        auto* rt = card->getComponent<ui::RectTransform>();
        // With anchors from 0.15 to 0.85 and zero offsets the card covers 0.7 of the cell each
        // way, here 140 of 200 units, and scales with the cell.
        EXPECT_EQ(rt->anchorMin, (Vec2{0.15f, 0.15f}));
        EXPECT_EQ(rt->anchorMax, (Vec2{0.85f, 0.85f}));
        EXPECT_EQ(rt->offsetMin(), (Vec2{0, 0}));
        EXPECT_EQ(rt->offsetMax(), (Vec2{0, 0}));
        auto* outline = card->getComponent<ui::Outline>();
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->effectColor, (Color{0, 0, 0, 1}));
        EXPECT_EQ(outline->effectDistance, (Vec2{3, 3}));
        // Top, bottom, left, right: each straddles its edge, 5 % thick, opaque black.
        const Vec2 mins[] = {{0, 0.975f}, {0, -0.025f}, {-0.025f, 0}, {0.975f, 0}};
        // In a 200 unit cell the top bar runs from 195 to 205, so half of its 10 units lie outside
        // the cell. The order of both arrays must match the order in which the bars are created,
        // since child k + 1 is compared with entry k.
        const Vec2 maxs[] = {{1, 1.025f}, {1, 0.025f}, {0.025f, 1}, {1.025f, 1}};
        for (int k = 0; k < 4; ++k) {
            GameObject* bar = c->transform().child(k + 1);
            EXPECT_EQ(bar->name(), "Border");
            auto* brt = bar->getComponent<ui::RectTransform>();
            // The anchors are compared with a tolerance because fractions such as 0.975 have no
            // exact float form and may come out slightly different when calculated.
            EXPECT_NEAR(brt->anchorMin.x, mins[k].x, 1e-5);
            EXPECT_NEAR(brt->anchorMin.y, mins[k].y, 1e-5);
            EXPECT_NEAR(brt->anchorMax.x, maxs[k].x, 1e-5);
            EXPECT_NEAR(brt->anchorMax.y, maxs[k].y, 1e-5);
            EXPECT_EQ(bar->getComponent<ui::Image>()->color, (Color{0, 0, 0, 1}));
            ++bars;
        }
    }
    EXPECT_EQ(bars, 24);
}

TEST(AddButtons, TheLineColourIsASettingAndTheShippedScreenUsesASoftOne) {
    MemoryRig r(SLATE_CONTENT_DIR, false);
    const Color soft{0.7f, 0.55f, 1.0f, 0.6f};
    // The colour is set before CreateGrid so that the cells are built with it. The loop below
    // checks that the one setting reaches both the card outline and the four bars.
    r.builder->lineColor = soft;
    r.builder->CreateGrid(1, 2);
    for (GameObject* c : r.containers()) {
        EXPECT_EQ(c->transform().child(0)->getComponent<ui::Outline>()->effectColor, soft);
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(c->transform().child(k)->getComponent<ui::Image>()->color, soft);
    }

    // A second, separate fixture loads the real scene, because the rig's own builder says nothing
    // about the values saved there.
    slate::testing::SceneFixture f(slate::testing::nullRender());
    ASSERT_TRUE(f.load("CrackThePuzzle"));
    auto* shipped = f.engine().findObjectOfType<AddButtons>();
    ASSERT_NE(shipped, nullptr);
    EXPECT_NE(shipped->lineColor, (Color{0, 0, 0, 1})) << "the hard black table is back";
    EXPECT_LT(shipped->lineColor.a, 1.0f);
}

TEST(AddButtons, ANewGridReplacesTheOldOneAndNumberingRestarts) {
    MemoryRig r(SLATE_CONTENT_DIR, false);
    r.builder->CreateGrid(2, 4);
    r.builder->CreateGrid(2, 3);
    EXPECT_EQ(r.containers().size(), 6u); // the old cells are hidden and on their way out
    r.f().step();
    // After the step the raw child count can be used: the eight cells of the first grid are gone
    // and only the six new ones remain.
    ASSERT_EQ(r.field->transform().childCount(), 6);
    EXPECT_EQ(r.field->transform().child(0)->transform().child(0)->name(), "Button0");
    EXPECT_EQ(r.f().scene().findAllWithTag("PuzzleButton").size(), 6u);
    // Zero rows means no cells at all, yet the old grid must still be removed.
    r.builder->CreateGrid(0, 4);
    r.f().step();
    EXPECT_EQ(r.field->transform().childCount(), 0);
}

// Without an Image the outline is skipped, but the cell is otherwise complete: the card and its
// four bars still make five children.
TEST(AddButtons, ACardWithoutAnImageGetsNoOutline) {
    MemoryRig r(SLATE_CONTENT_DIR, false, false);
    r.builder->CreateGrid(1, 2);
    auto cells = r.containers();
    ASSERT_EQ(cells.size(), 2u);
    GameObject* card = cells[0]->transform().child(0);
    EXPECT_EQ(card->getComponent<ui::Outline>(), nullptr);
    EXPECT_EQ(cells[0]->transform().childCount(), 5);
}

TEST(MemoryFlow, LevelOneDealsThreePairsFaceDownFromTheFirstFolder) {
    MemoryRig r;
    ASSERT_EQ(r.gc->Buttons().size(), 6u);
    // The score text starts with a space, so comparisons need " 0" and not "0".
    EXPECT_EQ(r.score->text, " 0");
    EXPECT_FALSE(r.win->activeSelf());
    EXPECT_FALSE(r.next->gameObject().activeSelf());
    EXPECT_EQ(r.gc->CurrentFolder(), r.gc->ShuffledFolders()[0]);
    std::map<std::string, int> counts;
    for (auto& p : r.gc->GamePuzzles()) {
        ++counts[p.name];
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the path begins with the current folder.
        EXPECT_EQ(p.path.rfind("cards/" + r.gc->CurrentFolder() + "/", 0), 0u) << p.path;
    }
    // Six cards make three pairs: three different names, each found twice.
    EXPECT_EQ(counts.size(), 3u);
    for (auto& [name, n] : counts)
        EXPECT_EQ(n, 2) << name;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.card(i)->gameObject().name(), "Button" + std::to_string(i));
        EXPECT_EQ(MemoryRig::spriteOf(r.card(i)), kBack);
    }
    // The eight folders, each once.
    std::set<std::string> folders(r.gc->ShuffledFolders().begin(), r.gc->ShuffledFolders().end());
    EXPECT_EQ(folders, (std::set<std::string>{"Numbers", "Animals", "Vehicles", "Alphabets", "Flowers",
                                              "Vegetable", "Fruits", "Hindi"}));
}

TEST(MemoryFlow, APairWithTheSamePictureNameClearsAfterOneSecondAndScores) {
    MemoryRig r;
    auto [a, b] = r.pairs()[0];
    r.card(a)->click();
    // The picture shows as soon as the click returns, with no step in between.
    EXPECT_EQ(MemoryRig::spriteOf(r.card(a)), r.gc->GamePuzzles()[a].path);
    r.card(b)->click();
    EXPECT_TRUE(r.gc->Checking());
    // The two waits bracket the one-second delay: at 0.95 seconds the card still accepts clicks,
    // and at 1.05 the match has been settled.
    r.f().seconds(0.95);
    EXPECT_TRUE(r.card(a)->isInteractable());
    r.f().seconds(0.1);
    for (int i : {a, b}) {
        EXPECT_FALSE(r.card(i)->isInteractable());
        // A cleared card is not destroyed. It stays in the grid with its Image fully transparent,
        // so its number remains valid.
        EXPECT_EQ(r.card(i)->getComponent<ui::Image>()->color, (Color{0, 0, 0, 0}));
    }
    EXPECT_EQ(r.score->text, " 1");
    EXPECT_TRUE(r.audio().wasRequested("audio/sfx/match.ogg", PlayKind::AtPoint));
    EXPECT_FALSE(r.gc->Checking());
}

TEST(MemoryFlow, AMismatchTurnsBothBackAfterOneAndAHalfSeconds) {
    MemoryRig r;
    auto [a, b] = r.mismatch();
    // A negative b would mean that no differing card was found, and the clicks below would use
    // invalid numbers.
    ASSERT_GE(b, 0);
    r.card(a)->click();
    r.card(b)->click();
    // A mismatch stays visible longer than a match. Both pictures still show at 1.4 seconds and
    // are turned back by 1.55.
    r.f().seconds(1.4);
    EXPECT_NE(MemoryRig::spriteOf(r.card(a)), kBack);
    EXPECT_NE(MemoryRig::spriteOf(r.card(b)), kBack);
    r.f().seconds(0.15);
    EXPECT_EQ(MemoryRig::spriteOf(r.card(a)), kBack);
    EXPECT_EQ(MemoryRig::spriteOf(r.card(b)), kBack);
    EXPECT_TRUE(r.card(a)->isInteractable());
    EXPECT_EQ(r.score->text, " 0");
    EXPECT_EQ(r.audio().requestCount("audio/sfx/mismatch.ogg"), 1);
    EXPECT_FALSE(r.gc->Checking());
}

TEST(MemoryFlow, TheSameCardTwiceAndAThirdCardDuringTheCheckAreIgnored) {
    MemoryRig r;
    auto [a, b] = r.mismatch();
    r.card(a)->click();
    // Clicking the open card again must not count as the second choice, or a card could be matched
    // with itself.
    r.card(a)->click();
    EXPECT_FALSE(r.gc->Checking());
    EXPECT_NE(MemoryRig::spriteOf(r.card(a)), kBack); // stays face up
    r.card(b)->click();
    // Picks the lowest card number outside the open pair. As a is 0, that is 2 when b is 1 and
    // otherwise 1.
    int third = 0;
    while (third == a || third == b)
        ++third;
    r.card(third)->click();
    EXPECT_EQ(MemoryRig::spriteOf(r.card(third)), kBack);
    // Waits beyond the 1.5 second check to show that the ignored click was dropped, not kept back
    // and carried out later.
    r.f().seconds(1.6);
    EXPECT_EQ(MemoryRig::spriteOf(r.card(third)), kBack);
}

TEST(MemoryFlow, ClearingEveryPairShowsTheWinMessageAndTheNextLevelButton) {
    MemoryRig r;
    auto pairs = r.pairs();
    ASSERT_EQ(pairs.size(), 3u);
    for (size_t k = 0; k < pairs.size(); ++k) {
        // Checked before every pair, so a win message that appears after one or two pairs fails
        // here and not just at the end.
        EXPECT_FALSE(r.win->activeSelf());
        r.card(pairs[k].first)->click();
        r.card(pairs[k].second)->click();
        r.f().seconds(1.05);
    }
    EXPECT_EQ(r.score->text, " 3");
    EXPECT_TRUE(r.win->activeSelf());
    EXPECT_TRUE(r.next->gameObject().activeSelf());
    // The win sound must be requested once for the level, not once for each pair.
    EXPECT_EQ(r.audio().requestCount("audio/sfx/level_won.ogg"), 1);
}

TEST(MemoryFlow, GridsGrowPerLevelFoldersFollowTheShuffledOrderAndReshuffleAfterEight) {
    MemoryRig r;
    struct Row {
        int level, rows, columns;
    };
    // Each row gives a level with its rows and columns. The grid stops growing at 4 by 4 from
    // level 7 on, where 16 cards make 8 pairs.
    const Row table[] = {{1, 2, 3}, {2, 2, 3}, {3, 2, 4}, {4, 2, 4}, {5, 3, 4},
                         {6, 3, 4}, {7, 4, 4}, {8, 4, 4}, {9, 4, 4}, {10, 4, 4}};
    // Taken as a copy, since the controller's own list is shuffled again after eight levels and
    // the first order is needed for the comparison at the end.
    std::vector<std::string> firstOrder = r.gc->ShuffledFolders();
    std::vector<std::string> played;
    int expectedScore = 0;
    for (const Row& row : table) {
        SCOPED_TRACE("level " + std::to_string(row.level));
        ASSERT_EQ(r.gc->CurrentLevel(), row.level);
        int cards = row.rows * row.columns;
        EXPECT_EQ(r.builder->rows, row.rows);
        EXPECT_EQ(r.builder->columns, row.columns);
        EXPECT_EQ(r.field->getComponent<ui::GridLayoutGroup>()->constraintCount, row.columns);
        ASSERT_EQ(static_cast<int>(r.gc->Buttons().size()), cards);
        for (int i = 0; i < cards; ++i)
            EXPECT_EQ(r.card(i)->gameObject().name(), "Button" + std::to_string(i));
        EXPECT_EQ(r.gc->PairsInLevel(), cards / 2);
        // The folder has to be noted before the next level button is clicked, because that click
        // moves the game on.
        played.push_back(r.gc->CurrentFolder());
        r.clearLevel();
        // The score carries over between levels: 3, then 6, then 10 after the first four-pair
        // level, up to 58 after level 10.
        expectedScore += cards / 2;
        EXPECT_EQ(r.score->text, " " + std::to_string(expectedScore));
        ASSERT_TRUE(r.next->gameObject().activeSelf());
        r.next->click();
        EXPECT_FALSE(r.win->activeSelf());
        EXPECT_FALSE(r.next->gameObject().activeSelf());
        r.f().step(); // the old grid goes at the end of the frame
        // GridFor writes the rows and columns into its last two arguments. Asking for the
        // following level gives the number of tagged cards that should be left once the old grid
        // has gone, for example 8 after finishing level 2.
        int rr = 0, cc = 0;
        GameController::GridFor(row.level + 1, rr, cc);
        EXPECT_EQ(static_cast<int>(r.f().scene().findAllWithTag("PuzzleButton").size()), rr * cc);
    }
    // When the loop ends the game stands on level 11, the third of the second round. The
    // controller therefore still holds the second shuffle, and its first two entries can be
    // compared with levels 9 and 10.
    EXPECT_EQ(std::vector<std::string>(played.begin(), played.begin() + 8), firstOrder);
    // Levels 9 and 10 come from a new shuffle.
    EXPECT_EQ(played[8], r.gc->ShuffledFolders()[0]);
    EXPECT_EQ(played[9], r.gc->ShuffledFolders()[1]);
}

// A content folder of our own: the eight folders with the given numbers of pictures.
fs::path makeContent(const std::map<std::string, int>& sizes, int others) {
    // The process id and the counter together give each call its own folder, so test processes
    // running side by side do not delete each other's files.
    static int counter = 0;
    fs::path root = fs::temp_directory_path() /
                    ("slate-memory-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(root);
    for (const char* folder :
         {"Numbers", "Animals", "Vehicles", "Alphabets", "Flowers", "Vegetable", "Fruits", "Hindi"}) {
        fs::create_directories(root / "cards" / folder);
        // Folders named in sizes get that number of pictures, and the rest get the number in
        // others. A folder can be given 0, which leaves it without pictures but still present.
        int n = sizes.count(folder) ? sizes.at(folder) : others;
        for (int i = 0; i < n; ++i)
            std::ofstream(root / "cards" / folder / ("pic" + std::to_string(i) + ".png")) << "x";
        // A file that is not a picture sits in every folder. It must not be counted, or a folder
        // with two pictures would be reported as having three and an empty one would not be
        // skipped.
        std::ofstream(root / "cards" / folder / "notes.txt") << "not a picture";
    }
    // The caller has to remove the folder when it is done with it.
    return root;
}

TEST(MemoryFlow, AFolderWithTooFewPicturesDealsThemAgainAndSaysSo) {
    // Every folder gets two pictures, so the shortage appears whichever folder the shuffle puts
    // first. The inner block ends the rig's life before the content it uses is deleted.
    fs::path content = makeContent({}, 2);
    {
        MemoryRig r(content);
        EXPECT_TRUE(
            r.f().logs.containsSubstring("has 2 pictures for 3 pairs; pictures are dealt more than once."));
        r.clearLevel();
        r.next->click();
        r.clearLevel();
        r.next->click(); // level 3: 4 pairs from 2 pictures
        std::map<std::string, int> counts;
        for (auto& p : r.gc->GamePuzzles())
            ++counts[p.name];
        // Level 3 has eight cards. Two pictures spread evenly over four pairs are used twice each,
        // which gives four cards per name.
        ASSERT_EQ(counts.size(), 2u);
        for (auto& [name, n] : counts)
            EXPECT_EQ(n, 4);
        // Any two cards with the same picture match.
        std::vector<int> same;
        for (int i = 0; i < 8; ++i)
            if (r.gc->GamePuzzles()[i].name == "pic0") same.push_back(i);
        r.card(same[0])->click();
        // The first and last of the four equal cards are chosen, as a match depends on the picture
        // name and not on which two cards were dealt together.
        r.card(same[3])->click();
        r.f().seconds(1.05);
        EXPECT_FALSE(r.card(same[0])->isInteractable());
    }
    fs::remove_all(content);
}

TEST(MemoryFlow, EmptyFoldersAreSkippedAndNoPicturesAtAllLeavesAQuietGrid) {
    // Only Animals has pictures, so level 1 must end up there wherever the shuffle placed it.
    fs::path some = makeContent({{"Animals", 5}}, 0);
    {
        MemoryRig r(some);
        EXPECT_EQ(r.gc->CurrentFolder(), "Animals");
        EXPECT_TRUE(r.f().logs.containsSubstring("has no pictures; it is skipped."));
        EXPECT_EQ(r.gc->PairsInLevel(), 3);
    }
    fs::remove_all(some);
    fs::path none = makeContent({}, 0);
    {
        MemoryRig r(none);
        EXPECT_TRUE(r.f().logs.contains(log::Level::Error,
                                        "No card pictures could be found; the cards cannot be dealt."));
        // Even when the search finds nothing, an empty folder is reported once and not again and
        // again.
        EXPECT_EQ(r.f().logs.count("Card folder cards/Numbers has no pictures; it is skipped."), 1);
        // The grid is still built when nothing can be dealt. Clicking a card then has to leave its
        // back showing and the score unchanged.
        ASSERT_EQ(r.gc->Buttons().size(), 6u);
        r.card(0)->click();
        r.f().seconds(2);
        EXPECT_EQ(MemoryRig::spriteOf(r.card(0)), kBack);
        EXPECT_EQ(r.score->text, " 0");
    }
    fs::remove_all(none);
}

TEST(GridCellFitter, CellsFillTheFieldForEachGridAndNeverPassTheLargestSize) {
    struct Case {
        int count, columns;
        Vec2 box;
        Vec2 cell;
    };
    // The expected sizes follow from sharing out the box after the 14 unit gaps and taking the
    // smaller side. Sixteen cards in four columns on 1000 by 1400 give (1000 - 42) / 4 = 239.5
    // across, cut to 239. On 1840 by 800 the height decides: (800 - 42) / 4 = 189.5, so 189.
    // Twelve cards on 1000 by 700 give (700 - 28) / 3 = 224. Six cards in three columns would
    // reach 324, but the limit holds them at 320.
    for (auto c : {Case{6, 3, {1000, 1400}, {320, 320}}, Case{16, 4, {1000, 1400}, {239, 239}},
                   Case{16, 4, {1840, 800}, {189, 189}}, Case{12, 4, {1000, 700}, {224, 224}}}) {
        Vec2 cell = GridCellFitter::FitCell(c.count, c.columns, c.box, {14, 14}, 1, 320);
        EXPECT_EQ(cell, c.cell) << c.count << " cards in " << c.box.x << "x" << c.box.y;
    }
}

} // namespace
