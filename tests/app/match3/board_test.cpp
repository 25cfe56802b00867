// The match-three board built in code with fixed seeds: set-up, the tap-swap-clear loop, the
// score threshold and the continue panel.
#include "match3/Board.h"
#include "match3/ResetGameScript.h"

#include "support/scene_fixture.h"

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace slate;
using namespace MatchThreeEngine;

// Builds a complete match-three board in code, without scene files or drawing, and plays it under
// a fixed random seed. A test picks its options, the rig wires and starts the board, lay() puts
// down an exact pattern, tap() clicks tiles, and settle() steps frames until the move is over.
// Results are then read from the score, the log, the sound requests and the recorded matches.
// Patterns have to be laid after the rig is built, since starting the board deals random types
// over the tiles.
struct RigOptions {
    int width = 4;
    int height = 4;
    int types = 5;
    int sounds = 5;
    bool ensureNoStartingMatches = false;
    uint64_t seed = 1;
    int threshold = 100;
    bool resetScript = false;
};

// A board of width x height tiles 100 units apart. Catalogue types are named "A", "B", ...;
// "walls" are extra types outside the catalogue, one per cell, that never match anything, so a
// test can lay out exactly the lines it needs.
struct BoardRig {
    // Held by pointer because the fixture's options are filled in the constructor's body, after
    // the members have been initialised.
    std::unique_ptr<slate::testing::SceneFixture> fixture;
    slate::testing::SceneFixture& f() { return *fixture; }
    RigOptions o;
    Board* board = nullptr;
    ResetGameScript* reset = nullptr;
    std::vector<TileTypeAsset*> catalogue;
    std::vector<TileTypeAsset*> walls;
    ui::Label* scoreText = nullptr;
    GameObject* overlay = nullptr;
    GameObject* panel = nullptr;
    ui::Button* continueButton = nullptr;
    GameObject* endScreen = nullptr;
    ui::Button* endButton = nullptr;
    // Filled by a listener that captures this rig's address, so a rig must stay where it was built
    // and not be copied or moved.
    std::vector<std::pair<TileTypeAsset*, int>> matches; // every OnMatch

    explicit BoardRig(RigOptions opt = {}) : o(opt) {
        slate::testing::FixtureOptions fo;
        fo.render = platform::RenderBackend::Null;
        fo.seed = o.seed;
        fo.loadSceneList = false;
        fixture = std::make_unique<slate::testing::SceneFixture>(fo);
        Scene& s = f().emptyScene("MatchJumble");
        GameObject* root = s.createObject("Root");
        // The tree stays inactive while it is put together, so the components do not start before
        // their references are set. Activation comes last.
        root->setActive(false);
        root->addComponent<ui::Canvas>()->setScreenSizeOverride(1080, 1920);
        GameObject* types = s.createObject("TileTypes", root);
        for (int i = 0; i < o.types; ++i) {
            auto* t = s.createObject(std::string(1, static_cast<char>('A' + i)), types)
                          ->addComponent<TileTypeAsset>();
            // The id equals the catalogue index, which lets tests compare matrix entries with
            // types and pair sound i with type i.
            t->id = i;
            t->sprite = "cards/Numbers/" + std::to_string(i) + ".png";
            catalogue.push_back(t);
        }
        for (int i = 0; i < o.width * o.height; ++i) {
            auto* t = s.createObject("wall" + std::to_string(i), types)->addComponent<TileTypeAsset>();
            // Ids from 1000 upwards, one per cell, stay clear of the catalogue's ids, and no two
            // walls are equal, so walls cannot form a line.
            t->id = 1000 + i;
            // The remainder keeps the letter within A to Z on boards of more than 26 cells. On 7 x
            // 7, walls 0 and 26 share a picture but still differ in id.
            t->sprite = "cards/Alphabets/" + std::string(1, static_cast<char>('A' + i % 26)) + ".png";
            walls.push_back(t);
        }
        GameObject* grid = s.createObject("Grid", root);
        grid->addComponent<ui::RectTransform>()->setSizeDelta({100.f * o.width, 100.f * o.height});
        overlay = s.createObject("Overlay", root);
        overlay->addComponent<ui::RectTransform>()->stretch(0, 0, 0, 0);
        std::vector<Row*> rows;
        for (int y = 0; y < o.height; ++y) {
            GameObject* rowObj = s.createObject("Row" + std::to_string(y), grid);
            rowObj->addComponent<ui::RectTransform>();
            auto* row = rowObj->addComponent<Row>();
            for (int x = 0; x < o.width; ++x) {
                GameObject* cell = s.createObject("Tile" + std::to_string(x), rowObj);
                auto* rt = cell->addComponent<ui::RectTransform>();
                rt->setSizeDelta({100, 100});
                // Anchored y grows upwards, so lower rows get negative values: tile (2, 1) sits at
                // (200, -100).
                rt->setAnchoredPosition({100.f * x, -100.f * y});
                cell->addComponent<ui::Image>();
                auto* button = cell->addComponent<ui::Button>();
                GameObject* icon = s.createObject("Icon", cell);
                // This inset of 10 is what expectPicturesInPlace() looks for later as the offsets
                // (10, 10) and (-10, -10).
                icon->addComponent<ui::RectTransform>()->stretch(10, 10, 10, 10);
                auto* image = icon->addComponent<ui::Image>();
                GameObject* mark = s.createObject("Mark", cell);
                mark->addComponent<ui::RectTransform>();
                auto* tile = cell->addComponent<Tile>();
                tile->icon = image;
                tile->button = button;
                tile->selectionMark = mark;
                // The order of insertion gives the coordinates: the position within a row is x,
                // and the position of the row in the board's list is y.
                row->tiles.emplace_back(tile);
            }
            rows.push_back(row);
        }
        scoreText = s.createObject("Score", root)->addComponent<ui::Label>();
        panel = s.createObject("ContinuePanel", root);
        GameObject* cont = s.createObject("Continue", panel);
        cont->addComponent<ui::Image>();
        continueButton = cont->addComponent<ui::Button>();
        endScreen = s.createObject("EndScreen", root);
        GameObject* again = s.createObject("Again", endScreen);
        again->addComponent<ui::Image>();
        endButton = again->addComponent<ui::Button>();
        GameObject* boardObj = s.createObject("Board", root);
        auto* source = boardObj->addComponent<AudioSource>();
        board = boardObj->addComponent<Board>();
        for (auto* t : catalogue)
            board->allTileTypes.emplace_back(t);
        for (auto* r : rows)
            board->rows.emplace_back(r);
        // A tenth of a second is six frames. The tests that look in the middle of a move or count
        // its frames depend on this length.
        board->tweenDuration = 0.1f;
        board->swappingOverlay = overlay;
        board->ensureNoStartingMatches = o.ensureNoStartingMatches;
        board->scoreText = scoreText;
        board->continuePanel = panel;
        board->continueButton = continueButton;
        board->scoreThreshold = o.threshold;
        for (int i = 0; i < o.sounds; ++i)
            board->matchSounds.emplace_back("audio/sfx/s" + std::to_string(i) + ".ogg");
        board->audioSource = source;
        // The reset script is optional, so that most tests see the board's own handling of the
        // buttons. It gets no continueButton here; one test assigns it later.
        if (o.resetScript) {
            reset = boardObj->addComponent<ResetGameScript>();
            reset->board = board;
            reset->continuePanel = panel;
            reset->endScreen = endScreen;
            reset->endScreenButton = endButton;
        }
        root->setActive(true);
        // One frame lets the board start and deal, so a test receives a board that is ready for
        // lay() and tap().
        f().step();
        // Added after that frame, so the list holds matches from play and not from the start. It
        // also counts as one more listener on OnMatch.
        board->OnMatch.addListener([this](TileTypeAsset* t, int n) { matches.emplace_back(t, n); });
    }

    Tile* tile(int x, int y) { return board->GetTile(x, y); }
    // Goes through the button's click, so the listener the board put on the tile is tested too,
    // which a direct call to Select() would bypass.
    void tap(int x, int y) { tile(x, y)->button->click(); }
    // Rows as letters: catalogue types by their letter, anything else a wall of its own.
    void lay(const std::vector<std::string>& rows) {
        // Needs o.height strings of at least o.width characters, and capitals within the
        // catalogue: with three types, 'D' would read past its end.
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                char c = rows[y][x];
                // On a 4 x 4 board 'B' gives catalogue[1], and an 'x' at (1, 2) gives walls[9],
                // from 2 * 4 + 1. Walls are tied to their cell, so laying a pattern twice gives
                // the same types.
                tile(x, y)->SetType(c >= 'A' && c <= 'Z' ? catalogue[c - 'A'] : walls[y * o.width + x]);
            }
    }
    // The inverse of lay(), except that walls come out as '.', which makes them indistinguishable
    // here. Rows are joined with '/', so on a 4 x 4 board character 3 is tile (3, 0) and character
    // 5 is tile (0, 1).
    std::string letters() {
        std::string out;
        for (int y = 0; y < o.height; ++y) {
            for (int x = 0; x < o.width; ++x) {
                auto* t = tile(x, y)->Type();
                auto it = std::find(catalogue.begin(), catalogue.end(), t);
                out += it != catalogue.end() ? static_cast<char>('A' + (it - catalogue.begin())) : '.';
            }
            out += y + 1 < o.height ? "/" : "";
        }
        return out;
    }
    // Steps until the tap sequence is over; returns the frames it took.
    int settle(int maxFrames = 600) {
        int n = 0;
        // Steps at least once, so input waiting for the next frame is handled before the state is
        // looked at. A lone selected tile also counts as unfinished, and the limit of 600 frames
        // ends the wait on a board that stays busy.
        do {
            f().step();
            ++n;
        } while (n < maxFrames && (board->IsBusy() || !board->Selection().empty()));
        return n;
    }
    int soundCount(int type) {
        return Audio::of(f().engine()).requestCount("audio/sfx/s" + std::to_string(type) + ".ogg");
    }
    // Every tile shows its own type's picture at full size, in its own place.
    void expectPicturesInPlace() {
        for (int y = 0; y < o.height; ++y)
            for (int x = 0; x < o.width; ++x) {
                Tile* t = tile(x, y);
                // A fatal check leaves this helper but not the test that called it; it is here to
                // protect the reads through icon below.
                ASSERT_TRUE(t->icon);
                EXPECT_EQ(t->icon->sprite, t->Type()->sprite) << x << "," << y;
                EXPECT_EQ(t->icon->gameObject().transform().parent(), &t->gameObject());
                EXPECT_EQ(t->icon->gameObject().transform().localScale().x, 1.f);
                auto* rt = t->icon->getComponent<ui::RectTransform>();
                EXPECT_EQ(rt->offsetMin(), (Vec2{10, 10}));
                EXPECT_EQ(rt->offsetMax(), (Vec2{-10, -10}));
            }
    }
};

// ----------------------------------------------------------------------------------- set-up

TEST(MatchBoardSetUp, FiveTypesOfTheCatalogueAreDealtInRandomOrder) {
    // Collects the order dealt under each seed. A single seed could happen to give the catalogue's
    // own order, so the test asks for at least two different orders among the four.
    std::set<std::string> orders;
    for (uint64_t seed : {1, 2, 3, 4}) {
        BoardRig r({.types = 5, .seed = seed});
        auto& inPlay = r.board->TileTypes();
        ASSERT_EQ(inPlay.size(), 5u);
        std::string order;
        for (auto* t : inPlay)
            order += t->name();
        // Sorting a copy shows that the five names are present without repeats, whatever order
        // they were dealt in.
        std::string sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, "ABCDE");
        orders.insert(order);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                Tile* t = r.tile(x, y);
                EXPECT_EQ(t->x, x);
                EXPECT_EQ(t->y, y);
                EXPECT_NE(std::find(inPlay.begin(), inPlay.end(), t->Type()), inPlay.end());
                EXPECT_EQ(t->icon->sprite, t->Type()->sprite);
            }
        EXPECT_EQ(r.f().logs.countLevel(log::Level::Warning), 0);
        EXPECT_EQ(r.scoreText->text, "0");
        EXPECT_FALSE(r.panel->activeSelf());
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(MatchBoardSetUp, AShortCatalogueIsPlayedWholeWithAWarning) {
    // The rig sets no number of types on the board, so the five in the warning is the board's own
    // setting.
    BoardRig r({.types = 3});
    EXPECT_TRUE(r.f().logs.contains(log::Level::Warning, "Requested 5 tile types but only 3 are available."));
    EXPECT_EQ(r.board->TileTypes().size(), 3u);
    EXPECT_EQ(r.catalogue.size(), 3u) << "the catalogue itself is not changed";
}

TEST(MatchBoardSetUp, SoundsFollowTheCatalogueByIndex) {
    struct Case {
        int types, sounds;
    };
    // The pairs cover more sounds than types, fewer sounds, equal numbers and no sounds. With 7
    // and 4, types 0 to 3 get a sound and 4 to 6 have no entry.
    for (Case c : {Case{7, 9}, Case{7, 4}, Case{5, 5}, Case{5, 0}}) {
        SCOPED_TRACE(std::to_string(c.types) + " types, " + std::to_string(c.sounds) + " sounds");
        BoardRig r({.types = c.types, .sounds = c.sounds});
        auto& map = r.board->TileTypeToAudioMap();
        // With 7 types and 9 sounds the map holds 7 entries, so it covers the whole catalogue and
        // not just the five types dealt into play.
        EXPECT_EQ(map.size(), static_cast<size_t>(std::min(c.types, c.sounds)));
        for (int i = 0; i < c.types; ++i) {
            auto it = map.find(r.catalogue[i]);
            if (i < c.sounds) {
                ASSERT_NE(it, map.end());
                EXPECT_EQ(it->second.path, "audio/sfx/s" + std::to_string(i) + ".ogg");
            } else {
                EXPECT_EQ(it, map.end());
            }
        }
    }
}

TEST(MatchBoardSetUp, RestartsLeaveOneListenerPerTileAndOneLogListener) {
    BoardRig r;
    int before = r.board->OnMatch.listenerCount(); // the board's log line and the rig's own
    // Four ways of starting over, run back to back. If one of them added listeners without
    // removing the old ones, the counts below would rise.
    r.board->RestartGameWithNewTiles();
    r.board->InitializeGame();
    r.board->RestartGameWithNewTiles();
    r.board->OnContinueButtonClick();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(r.tile(x, y)->button->onClick.listenerCount(), 1);
    EXPECT_EQ(r.board->OnMatch.listenerCount(), before);
    // One tap selects once, and the log line is written once per match.
    r.lay({"AAxA", "xxxx", "xxxx", "xxxx"});
    // The wall at (2, 0) trades places with the A at (3, 0), which completes A A A in columns 0 to
    // 2.
    r.tap(2, 0);
    EXPECT_EQ(r.board->Selection().size(), 1u);
    r.tap(3, 0);
    r.settle();
    EXPECT_EQ(r.f().logs.count("Matched 3x A."), 1);
}

TEST(MatchBoardSetUp, MatrixReadsAreIndependentSnapshots) {
    BoardRig r;
    // Two reads of the same board: the first is changed below and the second shows whether the
    // change leaked.
    TileMatrix a = r.board->Matrix();
    TileMatrix b = r.board->Matrix();
    ASSERT_EQ(a.width(), 4);
    ASSERT_EQ(a.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(a(x, y), TileData(x, y, r.tile(x, y)->Type()->id));
        }
    int old = a(0, 0).TypeId;
    // No type has the id 77, so this value could not turn up in b or on a tile by coincidence.
    a(0, 0).TypeId = 77;
    TileDataMatrixUtility::Swap(1, 1, 2, 2, a);
    EXPECT_EQ(b(0, 0).TypeId, old);
    EXPECT_EQ(r.tile(0, 0)->Type()->id, old);
    EXPECT_EQ(r.board->Matrix(), b);
}

TEST(MatchBoardSetUp, StartingLinesStayUnlessTheBoardIsAskedToRemoveThem) {
    // Five types on 6 x 6: most random deals hold a line (this seed's does).
    BoardRig plain({.width = 6, .height = 6, .seed = 5});
    // Rests on what seed 5 deals. A change in how the board draws its random numbers may call for
    // another seed here.
    EXPECT_TRUE(TileDataMatrixUtility::FindBestMatch(plain.board->Matrix()).has_value());
}

TEST(MatchBoardSetUp, ReadyMadeLinesAreDealtAwayBeforeTheFirstFrameIsShown) {
    // Three types on 7 x 7 took hundreds of deals, one a frame, with the board flickering and
    // taps accepted meanwhile.
    struct Case {
        int size, types;
        uint64_t seed;
    } cases[] = {{6, 5, 5}, {7, 3, 5}, {7, 3, 11}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.types) + " types, seed " + std::to_string(c.seed));
        BoardRig r({.width = c.size,
                    .height = c.size,
                    .types = c.types,
                    .ensureNoStartingMatches = true,
                    .seed = c.seed});
        // The rig has run one frame: the board the child first sees.
        EXPECT_FALSE(TileDataMatrixUtility::FindBestMatch(r.board->Matrix()).has_value());
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x)
                EXPECT_EQ(r.tile(x, y)->icon->sprite, r.tile(x, y)->Type()->sprite);
        // Remembers the deal as first shown; the 30 frames after it would reveal a board that
        // keeps dealing in the background.
        auto dealt = r.board->Matrix();
        r.f().steps(30);
        EXPECT_EQ(r.board->Matrix(), dealt) << "dealt again after it was shown";
    }
}

TEST(MatchBoardSetUp, ACatalogueThatCannotAvoidLinesIsPlayedAfterBoundedTriesWithALine) {
    // With a single type any deal is full of lines, so the search cannot succeed. The board has to
    // give up, log it and carry on instead of looping.
    BoardRig r({.width = 4, .height = 4, .types = 1, .ensureNoStartingMatches = true});
    EXPECT_TRUE(r.f().logs.containsSubstring("no deal without a ready-made line in"));
    r.f().steps(3);
    EXPECT_FALSE(r.f().engine().quitRequested());
}

TEST(MatchBoardSetUp, AnEmptyCatalogueRefusesToStartWithAClearLine) {
    // The walls still exist but are not in the catalogue, so the board has nothing to deal. Asking
    // for a deal without lines as well shows that this search does not hang on an empty list.
    BoardRig r({.types = 0, .ensureNoStartingMatches = true});
    EXPECT_TRUE(r.f().logs.contains(
        log::Level::Error, "Match three cannot start: the tile catalogue is empty (no tile types to deal)."));
    // Taps on two neighbours and the best-move key do nothing: no "Matched 13x ." of nothing.
    r.board->Select(r.tile(0, 0));
    // Select() is called directly because the tiles' buttons are switched off here, as the last
    // check confirms, so this reaches the board's own guard.
    r.board->Select(r.tile(1, 0));
    r.f().input().keyDown(Key::Space);
    r.f().steps(60);
    EXPECT_TRUE(r.board->Selection().empty());
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_TRUE(r.matches.empty());
    // The tiles are also locked at the button, in addition to the board ignoring the selection.
    EXPECT_FALSE(r.tile(0, 0)->button->isInteractable());
}

// ------------------------------------------------------------------------------------- play

// Row 0 "A.AA" and column 1 ".AA": A from (0, 0) into (1, 0) makes an L of five.
const std::vector<std::string> kL = {"AxAA", "xAxx", "xAxx", "xxxx"};

TEST(MatchBoardPlay, ADiagonalTapIsIgnoredAndANeighbourOfTheFirstSwaps) {
    BoardRig r;
    r.lay(kL);
    r.tap(0, 0);
    ASSERT_EQ(r.board->Selection().size(), 1u);
    EXPECT_TRUE(r.tile(0, 0)->selectionMark->activeSelf());
    // Tile (1, 1) holds an A too, but it touches (0, 0) only at a corner, so the first selection
    // must remain as it was.
    r.tap(1, 1);
    ASSERT_EQ(r.board->Selection().size(), 1u);
    EXPECT_EQ(r.board->Selection()[0], r.tile(0, 0));
    EXPECT_FALSE(r.board->IsBusy());
    r.tap(0, 0); // the same tile again: no deselection
    EXPECT_EQ(r.board->Selection().size(), 1u);
    r.tap(1, 0);
    // The swap begins within the click itself, before another frame runs, and the selection mark
    // is already off by then.
    EXPECT_TRUE(r.board->IsSwapping());
    EXPECT_FALSE(r.tile(0, 0)->selectionMark->activeSelf());
    r.settle();
    EXPECT_EQ(r.board->Score(), 5);
}

TEST(MatchBoardPlay, ALineOfThreeSlidesShrinksRegrowsAndScoresThree) {
    BoardRig r;
    // Moving the A from (3, 0) to (2, 0) makes the line. The two Bs touch only diagonally, so they
    // add nothing to the score.
    r.lay({"AAxA", "xBxx", "xxBx", "xxxx"});
    // Taken before the taps, as the starting point of the picture that is followed below.
    Vec3 from = r.tile(3, 0)->icon->gameObject().transform().position();
    r.tap(2, 0);
    r.tap(3, 0);
    // The two pictures travel above the grid while they slide.
    GameObject& travelling = r.tile(3, 0)->icon->gameObject();
    EXPECT_EQ(travelling.transform().parent(), r.overlay);
    r.f().step();
    r.f().step();
    // Two frames into a slide of six the picture must have left its place, which rules out a jump
    // at the end.
    EXPECT_NE(travelling.transform().position().x, from.x);
    // The line clears with the sound of A, and new pictures grow in place.
    r.f().seconds(0.15);
    // About 0.18 s have passed since the taps: the slide ended at 0.1 s and the shrinking lasts
    // until 0.2 s, so the pictures are caught while still smaller than full size.
    EXPECT_TRUE(r.board->IsMatching());
    EXPECT_EQ(r.soundCount(0), 1);
    EXPECT_LT(r.tile(0, 0)->icon->gameObject().transform().localScale().x, 1.f);
    r.settle();
    // Lines that arise from a refill are scored as well, so the exact 3 also depends on this seed
    // bringing no further line.
    EXPECT_EQ(r.board->Score(), 3);
    EXPECT_EQ(r.scoreText->text, "3");
    ASSERT_EQ(r.matches.size(), 1u);
    EXPECT_EQ(r.matches[0], (std::pair{r.catalogue[0], 3}));
    EXPECT_TRUE(r.f().logs.contains(log::Level::Info, "Matched 3x A."));
    // Still one request after the move is over: the sound belongs to the line, not to each of its
    // three tiles.
    EXPECT_EQ(r.soundCount(0), 1);
    ASSERT_TRUE(Audio::of(r.f().engine()).wasRequested("audio/sfx/s0.ogg", PlayKind::OneShot));
    EXPECT_EQ(r.letters().substr(3, 1), ".") << "the wall moved into (3, 0)";
    r.expectPicturesInPlace();
    EXPECT_TRUE(r.board->Selection().empty());
}

TEST(MatchBoardPlay, AnLOfFiveClearsOnceForFive) {
    BoardRig r;
    r.lay(kL);
    r.tap(0, 0);
    r.tap(1, 0);
    r.settle();
    // After the swap row 0 has A in columns 1 to 3 and column 1 has A in rows 0 to 2. The shared
    // corner (1, 0) counts once: 3 + 3 - 1 = 5.
    EXPECT_EQ(r.board->Score(), 5);
    ASSERT_EQ(r.matches.size(), 1u);
    EXPECT_EQ(r.matches[0].second, 5);
    EXPECT_TRUE(r.f().logs.contains("Matched 5x A."));
    r.expectPicturesInPlace();
}

TEST(MatchBoardPlay, ASwapWithoutALineSlidesBack) {
    BoardRig r;
    // A move is left elsewhere (row 0), so the board is not dealt afresh afterwards.
    r.lay({"AAxA", "xBxx", "xxxB", "xxxx"});
    std::string before = r.letters();
    // Both swapped tiles are walls, which letters() shows alike as '.', so the type itself is kept
    // to prove that they went back.
    TileTypeAsset* left = r.tile(0, 3)->Type();
    // A swap exchanges the picture objects between the tiles, so the pointer tells a real return
    // from two tiles that merely show the right sprites.
    ui::Image* leftIcon = r.tile(0, 3)->icon.get();
    r.tap(0, 3);
    r.tap(1, 3);
    int frames = r.settle();
    EXPECT_EQ(r.letters(), before);
    EXPECT_EQ(r.tile(0, 3)->Type(), left);
    EXPECT_EQ(r.tile(0, 3)->icon.get(), leftIcon) << "each picture is back in its own tile";
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_TRUE(r.matches.empty());
    EXPECT_TRUE(r.board->Selection().empty());
    // Slide there and back: two tween lengths (0.2 s = 12 frames) and a frame or two of hand-over.
    EXPECT_GE(frames, 12);
    // The upper bound leaves four frames beyond the two slides, so an added pause or a third tween
    // would show up here.
    EXPECT_LE(frames, 16);
    r.expectPicturesInPlace();
}

TEST(MatchBoardPlay, ReachingTheThresholdLocksTheBoardUntilContinue) {
    BoardRig r;
    // Starting at 98, a line of three gives 101, which passes the threshold of 100 without landing
    // on it.
    r.board->SetScore(98);
    r.lay({"AAxA", "xBxx", "xxBx", "xxxx"});
    r.tap(2, 0);
    r.tap(3, 0);
    r.settle();
    EXPECT_EQ(r.board->Score(), 101);
    EXPECT_EQ(r.scoreText->text, "101");
    EXPECT_TRUE(r.panel->activeSelf());
    // Both flags stay set after the move has finished; they are what keeps the board locked while
    // the panel is open.
    EXPECT_TRUE(r.board->IsSwapping());
    EXPECT_TRUE(r.board->IsMatching());
    r.tap(0, 1);
    r.tap(1, 1);
    EXPECT_TRUE(r.board->Selection().empty()) << "a locked board ignores taps";
    r.continueButton->click();
    EXPECT_FALSE(r.panel->activeSelf());
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_EQ(r.scoreText->text, "0");
    EXPECT_FALSE(r.board->IsBusy());
    // The same tile that was ignored a moment ago can be selected now, so Continue has really
    // lifted the lock.
    r.tap(0, 1);
    EXPECT_EQ(r.board->Selection().size(), 1u);
}

TEST(MatchBoardPlay, LinesLeftAfterARefillAreScoredInTheSameLoop) {
    BoardRig r;
    r.lay({"AAxA", "xxxx", "xxxx", "xxxx"});
    // The refill of the first line brings a line of B in the bottom row with it.
    bool once = false;
    r.board->OnMatch.addListener([&](TileTypeAsset*, int) {
        // The line of B raises OnMatch as well. Without this guard the listener would lay it again
        // after each match and the loop would not end.
        if (once) return;
        once = true;
        for (int x = 0; x < 3; ++x)
            r.tile(x, 3)->SetType(r.catalogue[1]);
    });
    r.tap(2, 0);
    r.tap(3, 0);
    r.settle();
    // The matches are recorded in order: the A line from the swap, then the B line found by the
    // same loop without another tap, for 3 + 3 points.
    ASSERT_EQ(r.matches.size(), 2u);
    EXPECT_EQ(r.matches[0], (std::pair{r.catalogue[0], 3}));
    EXPECT_EQ(r.matches[1], (std::pair{r.catalogue[1], 3}));
    EXPECT_EQ(r.board->Score(), 6);
    EXPECT_EQ(r.soundCount(1), 1);
}

TEST(MatchBoardPlay, TheSpaceKeyPlaysTheBestMove) {
    BoardRig r;
    r.lay(kL);
    // Also a line of four is possible ((1, 1) up); the L of five is better.
    r.f().input().keyDown(Key::Space);
    r.f().step();
    // One frame is enough for the key to be read and the move to begin; settle() then waits for
    // its end.
    EXPECT_TRUE(r.board->IsBusy());
    r.settle();
    EXPECT_EQ(r.board->Score(), 5);
    EXPECT_TRUE(r.f().logs.contains("Matched 5x A."));
}

TEST(MatchBoardPlay, ABoardWithoutAMoveIsDealtAfreshAfterTheTap) {
    BoardRig r;
    // Sixteen different walls leave no swap that could make a line, so the tapped pair slides back
    // and the board must deal again.
    r.lay({"xxxx", "xxxx", "xxxx", "xxxx"});
    r.tap(1, 1);
    r.tap(2, 1);
    r.settle();
    // Walls are outside the catalogue, so a single '.' left over would mean a tile that the new
    // deal missed.
    EXPECT_EQ(r.letters().find('.'), std::string::npos) << "every tile got a type in play: " << r.letters();
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_FALSE(r.board->IsBusy());
}

TEST(MatchBoardPlay, ResetGameStartsAgainAndHidesThePanels) {
    BoardRig r({.resetScript = true});
    EXPECT_FALSE(r.endScreen->activeSelf());
    EXPECT_FALSE(r.panel->activeSelf());
    r.board->SetScore(7);
    // The end screen is opened by hand, because the score of 7 is far below the threshold and
    // would not bring up a panel.
    r.endScreen->setActive(true);
    r.endButton->click();
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_FALSE(r.endScreen->activeSelf());
    EXPECT_FALSE(r.panel->activeSelf());
    r.tap(0, 0);
    EXPECT_EQ(r.board->Selection().size(), 1u);
    // Resetting starts the game again, so this also checks that the tiles did not gain a second
    // listener on the way.
    EXPECT_EQ(r.tile(0, 0)->button->onClick.listenerCount(), 1);
}

TEST(MatchBoardPlay, ContinueThroughTheResetScriptDealsAFreshBoard) {
    BoardRig r({.resetScript = true});
    r.reset->continueButton = r.continueButton; // wired by hand after start: only the board listens
    // From 99 the line of three reaches 102, so the board locks and opens the panel before the
    // script is asked to continue.
    r.board->SetScore(99);
    r.lay({"AAxA", "xBxx", "xxBx", "xxxx"});
    r.tap(2, 0);
    r.tap(3, 0);
    r.settle();
    ASSERT_TRUE(r.panel->activeSelf());
    // Called directly, since a click on the button would reach the board's listener and not the
    // script's own path.
    r.reset->ContinueGame();
    EXPECT_FALSE(r.panel->activeSelf());
    EXPECT_EQ(r.board->Score(), 0);
    EXPECT_FALSE(r.board->IsBusy());
}

} // namespace
