// Level pictures and slicing: piece geometry, level order over cycles, the hint window's fit,
// and what bad picture lists do.
#include "puzzle_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace slate;
using puzzletest::Options;
using puzzletest::PuzzleRig;

// One call of PieceRects and what it must return. `pieces` is the number of piece images on offer,
// which may be more or fewer than the cells of the grid.
struct SliceCase {
    const char* what;
    int width, height, rows, pieces;
    // The smaller of the images and the cells: 9 images for a 2 x 3 grid fill 6, while 4 images
    // for the same grid fill 4.
    size_t filled;
    Rect first, last; // texture rectangles (bottom-left origin) of the first and last piece
    float right, top; // rightmost and topmost pixel edge any piece shows
    friend void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.what; }
};

class SliceGeometry : public ::testing::TestWithParam<SliceCase> {};

// Checks the first and last rectangle exactly and the rest through their outer edges. The size is
// asserted first because front() and back() on an empty vector are undefined.
TEST_P(SliceGeometry, PiecesTakeWholePixelsFromTheTopStripDown) {
    const SliceCase& c = GetParam();
    auto rects = ImageSlicer::PieceRects(c.width, c.height, c.rows, c.pieces);
    ASSERT_EQ(rects.size(), c.filled);
    // Compares floats exactly on purpose: cells are whole pixels, so a fractional edge must fail
    // the case.
    auto same = [](Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    EXPECT_TRUE(same(rects.front(), c.first)) << rects.front().x << "," << rects.front().y;
    EXPECT_TRUE(same(rects.back(), c.last)) << rects.back().x << "," << rects.back().y;
    // Largest right and top edge over all pieces. For 301 x 302 in three rows the cells are 100 x
    // 100, so both stop at 300 although the picture goes on.
    float right = 0, top = 0;
    for (auto& r : rects) {
        right = std::max(right, r.x + r.w);
        top = std::max(top, r.y + r.h);
    }
    EXPECT_EQ(right, c.right);
    EXPECT_EQ(top, c.top);
}

// The grid is three columns wide in these cases and `rows` sets its height. In the last one a cell
// is 720 / 3 = 240, the top strip starts at y = 480, and the single piece is both first and last,
// so the right edge is 240 and the top edge 720.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliceGeometry,
    ::testing::Values(
        // Six 100 x 100 pieces: 0 is the top left (y 100-200), 5 the bottom right (x 200-300, y 0-100).
        SliceCase{"wide_2x3", 300, 200, 2, 9, 6, {0, 100, 100, 100}, {200, 0, 100, 100}, 300, 200},
        // 100 x 100 cells: the rightmost pixel column and the top two pixel rows are left out.
        SliceCase{"odd_3x3", 301, 302, 3, 9, 9, {0, 200, 100, 100}, {200, 0, 100, 100}, 300, 300},
        // Four piece images for six pieces: the top strip, then the first of the next one.
        SliceCase{"few_images", 300, 200, 2, 4, 4, {0, 100, 100, 100}, {0, 0, 100, 100}, 300, 200},
        SliceCase{"one_image_3x3", 720, 720, 3, 1, 1, {0, 480, 240, 240}, {0, 480, 240, 240}, 240, 720}),
    [](const auto& info) { return std::string(info.param.what); });

// The aspect is width over height. For 1.5 in 600 x 300 the full width would need a height of 400,
// so the height limits and the width becomes 300 * 1.5 = 450. In 300 x 600 the width limits and
// the height becomes 300 / 1.5 = 200.
TEST(HintFit, WholePictureFitsItsAreaWithProportionsKept) {
    struct Case {
        float aspect;
        Vec2 area, expected;
    } cases[] = {{2.f, {400, 400}, {400, 200}},
                 {0.5f, {400, 400}, {200, 400}},
                 {1.f, {400, 400}, {400, 400}},
                 {1.5f, {600, 300}, {450, 300}},
                 {1.5f, {300, 600}, {300, 200}}};
    for (auto& c : cases) {
        Vec2 s = ImageSlicer::FitInside(c.aspect, c.area);
        EXPECT_FLOAT_EQ(s.x, c.expected.x) << c.aspect;
        EXPECT_FLOAT_EQ(s.y, c.expected.y) << c.aspect;
    }
}

// Runs without the game, so the click on the hint button has to open the window through the slicer
// alone. The window must also be closed once the scene has started.
TEST(HintWindow, OpensWithThePictureSizedToItsAreaAndCloses) {
    PuzzleRig rig(Options{.withGame = false});
    EXPECT_FALSE(rig.hintWindow->activeSelf());
    rig.hintButton->click();
    EXPECT_TRUE(rig.hintWindow->activeSelf());
    EXPECT_EQ(rig.hintImage->sprite, rig.slicer->CurrentImagePath());
    Vec2 s = rig.hintImage->rectTransform()->size();
    EXPECT_NEAR(s.x, 400, 0.01); // a 900 x 600 picture in a 400 x 400 area
    EXPECT_NEAR(s.y, 400 / 1.5, 0.01);
    // The shown part decides the aspect: a wide and a tall part of a picture.
    for (auto [part, w, h] :
         {std::tuple{Rect{0, 0, 200, 100}, 400.f, 200.f}, {Rect{0, 0, 100, 200}, 200.f, 400.f}}) {
        // Narrows the displayed part behind the slicer's back, then asks for the hint again while
        // the window is still open, which must fit the picture afresh. A 200 x 100 part has aspect
        // 2 and so becomes 400 x 200.
        rig.hintImage->setSprite(rig.slicer->CurrentImagePath(), part);
        rig.slicer->ShowHintWindow();
        Vec2 got = rig.hintImage->rectTransform()->size();
        EXPECT_NEAR(got.x, w, 0.01);
        EXPECT_NEAR(got.y, h, 0.01);
    }
    rig.slicer->HideHintWindow();
    EXPECT_FALSE(rig.hintWindow->activeSelf());
}

// Walks 20 levels in runs of five: run 0 is the wide pictures, and runs 1 to 3 are three cycles
// through the square ones.
TEST(LevelOrder, TenPicturesGiveFiveWideLevelsThenShuffledCyclesOfTheOtherFive) {
    auto pictures = puzzletest::shippedPictures(10);
    PuzzleRig rig(Options{.pictures = pictures, .withGame = false});
    int loaded = 0;
    // The rig has already loaded the first level when this listener is added, so 20 levels give 19
    // calls.
    rig.slicer->OnLevelLoaded.addListener([&] { ++loaded; });
    std::set<std::string> firstFive(pictures.begin(), pictures.begin() + 5);
    std::set<std::string> lastFive(pictures.begin() + 5, pictures.end());
    std::vector<std::vector<std::string>> runs(4);
    for (int level = 0; level < 20; ++level) {
        if (level > 0) rig.slicer->LoadNextLevel();
        EXPECT_EQ(rig.slicer->CurrentLevelIndex(), level);
        EXPECT_EQ(rig.slicer->IsThreeByThreeGrid(), level >= 5);
        // Integer division sorts the levels into runs: levels 0-4 go to run 0, level 7 goes to run
        // 1 and level 19 to run 3.
        runs[level / 5].push_back(rig.slicer->CurrentImagePath());
        EXPECT_EQ(rig.slicer->GetCurrentImageName(), ImageSlicer::AssetName(rig.slicer->CurrentImagePath()));
        // Pieces 6-8 belong to 3 x 3 levels only.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(rig.pieces[i]->gameObject().activeSelf(), i < (level >= 5 ? 9 : 6))
                << level << " " << i;
    }
    EXPECT_EQ(loaded, 19);
    // Sets ignore the order but not a repeat: a run has five entries, so if one picture came twice
    // the set would hold fewer than five names and differ.
    EXPECT_EQ(std::set<std::string>(runs[0].begin(), runs[0].end()), firstFive);
    for (int cycle = 1; cycle < 4; ++cycle)
        EXPECT_EQ(std::set<std::string>(runs[cycle].begin(), runs[cycle].end()), lastFive) << cycle;
    // Cycles are drawn afresh: with this seed at least two of the three differ in order.
    EXPECT_TRUE(runs[1] != runs[2] || runs[2] != runs[3]);
    EXPECT_FALSE(rig.f().logs.contains("Not enough level images! Assign at least 10 images."));
}

TEST(Slicing, ShippedPicturesAreCutIntoSquarePiecesTopStripFirst) {
    PuzzleRig rig(Options{.withGame = false});
    // Level 1 is a 900 x 600 picture: the image reads its part with a top-left origin.
    auto src = [&](int i) { return rig.pieces[i]->sourceRect; };
    EXPECT_EQ(rig.pieces[0]->sprite, rig.slicer->CurrentImagePath());
    EXPECT_EQ(src(0).x, 0);
    EXPECT_EQ(src(0).y, 0);
    EXPECT_EQ(src(0).w, 300);
    EXPECT_EQ(src(0).h, 300);
    // Piece 5 is the second row, third column: x = 2 * 300 and y = 1 * 300 counted from the top.
    // PieceRects counts y from the bottom and would give 0 for the same piece, so this also checks
    // the flip between the two origins.
    EXPECT_EQ(src(5).x, 600);
    EXPECT_EQ(src(5).y, 300);
    // Five loads lead from level index 0 to index 5, the first 3 x 3 level.
    for (int level = 1; level < 6; ++level)
        rig.slicer->LoadNextLevel();
    ASSERT_TRUE(rig.slicer->IsThreeByThreeGrid());
    // Piece 8 is the third row, third column, so both offsets are 2 * 240 = 480.
    EXPECT_EQ(src(8).x, 480); // 720 x 720 in 240-pixel cells
    EXPECT_EQ(src(8).y, 480);
    EXPECT_EQ(src(8).w, 240);
}

// Covers two ways to run out of square pictures: a list that ends after the wide ones, and a list
// of ten whose last five files do not exist. Twelve level changes go well past index 5, where the
// square ones would be due.
TEST(LevelOrder, WithOnlyWidePicturesReadableTheyComeRoundAgainInsteadOfAnEmptyBoard) {
    struct Case {
        const char* what;
        std::vector<std::string> pictures;
    } cases[] = {
        {"five pictures", puzzletest::shippedPictures(5)},
        {"the square ones missing",
         [] {
             auto p = puzzletest::shippedPictures(5);
             // Fills the list up to ten entries, so it is long enough and the fallback has to come
             // from the files being unreadable.
             for (int i = 0; i < 5; ++i)
                 p.push_back("puzzle/Missing" + std::to_string(i) + ".png");
             return p;
         }()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleRig rig(Options{.pictures = c.pictures});
        const auto wide = puzzletest::shippedPictures(5);
        for (int level = 0; level < 12; ++level) {
            SCOPED_TRACE(level);
            rig.game->OnNextLevel();
            // Gives the game a few frames on the fresh board, so that a win wrongly noticed there
            // would show in the score below.
            rig.f().steps(3);
            EXPECT_NE(std::find(wide.begin(), wide.end(), rig.slicer->CurrentImagePath()), wide.end())
                << rig.slicer->CurrentImagePath();
            // The board must follow the picture shown, so it keeps six pieces even at level
            // indexes where a square picture would have brought nine.
            EXPECT_EQ(rig.presentPieces(), 6);
            EXPECT_EQ(rig.pieces[0]->sprite, rig.slicer->CurrentImagePath());
            EXPECT_EQ(rig.game->GetScore(), 0) << "a board nobody touched counted as won";
        }
        // A picture that cannot be read is said once, not at every round.
        for (int i = 0; i < 5; ++i)
            EXPECT_LE(rig.f().logs.count("Level picture puzzle/Missing" + std::to_string(i) +
                                         ".png cannot be read!"),
                      1);
    }
}

struct BadContent {
    const char* what;
    std::vector<std::string> pictures;
    // The word BROKEN in a picture or a line stands for the path of the temporary file, which is
    // known only at run time.
    std::vector<std::string> lines; // error lines expected
    bool playable;                  // a level picture is on the pieces afterwards
    friend void PrintTo(const BadContent& c, std::ostream* os) { *os << c.what; }
};

class BadPictureLists : public ::testing::TestWithParam<BadContent> {};

// Builds a rig on a bad list, checks the first board, goes through twelve more levels and only
// then looks for the log lines, so a line may come from the start or from a later round.
TEST_P(BadPictureLists, LogTheirLineAndKeepTheBoardUsable) {
    const BadContent& c = GetParam();
    // The process id keeps test processes that run at the same time out of each other's directory.
    // The file has to exist before the rig is built, as the slicer loads its first level there.
    auto dir = std::filesystem::temp_directory_path() / ("slate-puzzle-bad-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A file that can be opened but holds no image, unlike the missing path of another case.
    std::ofstream((dir / "broken.png").string()) << "not a picture";
    std::vector<std::string> pictures;
    // Takes a copy of each entry, since the test parameter is const and must keep its BROKEN
    // marker.
    for (auto p : c.pictures) {
        if (p == "BROKEN") p = (dir / "broken.png").string();
        pictures.push_back(p);
    }
    PuzzleRig rig(Options{.pictures = pictures});
    if (c.playable) {
        EXPECT_FALSE(rig.slicer->CurrentImagePath().empty());
        EXPECT_EQ(rig.pieces[0]->sprite, rig.slicer->CurrentImagePath());
        // Depending on which picture was usable, the first playable board may have either shape,
        // so the expected count follows the grid.
        EXPECT_EQ(rig.presentPieces(), rig.slicer->IsThreeByThreeGrid() ? 9 : 6);
    } else {
        EXPECT_EQ(rig.presentPieces(), 0);
    }
    // Taken before the level changes and compared only for the board without pieces, where no
    // piece could have been turned to earn a point.
    const int scoreBefore = rig.game->GetScore();
    // The game goes on: a few more levels load, win or not, without a crash.
    for (int i = 0; i < 12; ++i)
        rig.game->OnNextLevel();
    rig.f().steps(3);
    for (auto line : c.lines) {
        if (auto at = line.find("BROKEN"); at != std::string::npos)
            line.replace(at, 6, (dir / "broken.png").string());
        EXPECT_TRUE(rig.f().logs.contains(line)) << line;
    }
    if (!c.playable) {
        EXPECT_EQ(rig.game->GetScore(), scoreBefore) << "an empty board counted as won";
    }
    std::filesystem::remove_all(dir);
}

// The list with the missing file still has ten entries, so no line about the number of images is
// expected for it. The lists with fewer than ten entries expect that line, and those with at least
// one usable picture must stay playable. An empty list expects three lines and an empty board.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadPictureLists,
    ::testing::Values(
        BadContent{"missing_file",
                   {"puzzle/NoSuchPicture.png", "puzzle/Bus.png", "puzzle/Train.png", "puzzle/Fish.png",
                    "puzzle/Tractor.png", "puzzle/Apple.png", "puzzle/Lion.png", "puzzle/Rocket.png",
                    "puzzle/Duck.png", "puzzle/Cat.png"},
                   {"Level picture puzzle/NoSuchPicture.png cannot be read!"},
                   true},
        BadContent{
            "unreadable_file",
            {"BROKEN", "BROKEN", "BROKEN", "BROKEN", "BROKEN", "puzzle/Apple.png"},
            {"Level picture BROKEN cannot be read!", "Not enough level images! Assign at least 10 images."},
            true},
        BadContent{"empty_entry",
                   {"", "", "", "", "", "", "puzzle/Apple.png"},
                   {"Input image is not assigned!", "Not enough level images! Assign at least 10 images."},
                   true},
        BadContent{"six_pictures",
                   puzzletest::shippedPictures(6),
                   {"Not enough level images! Assign at least 10 images."},
                   true},
        BadContent{"no_pictures",
                   {},
                   {"Not enough level images! Assign at least 10 images.", "Input image is not assigned!",
                    "No level picture can be shown; the puzzle has nothing to cut."},
                   false}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
