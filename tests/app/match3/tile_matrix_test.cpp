// The rules on small hand-written matrices, and the fast searches checked against a plain
// step-by-step reading of the rules on many random boards.
#include "match3/TileDataMatrixUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <string>
#include <vector>

// Counts heap allocations made by this thread while a counter is armed. (GCC cannot see that
// these two go together once the standard allocator is inlined around them.) AddressSanitizer
// brings its own operator new, which libraries bind to as well, so there the count is skipped.
namespace {
thread_local bool gCounting = false;
thread_local long gAllocations = 0;
} // namespace
#ifndef __SANITIZE_ADDRESS__
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace MatchThreeEngine {
struct TileDataMatrixUtilityProbe {
    static std::pair<int, int> offset(uint8_t d) {
        auto o = TileDataMatrixUtility::GetDirectionOffset(d);
        return {o.dx, o.dy};
    }
};
} // namespace MatchThreeEngine

namespace {

using namespace MatchThreeEngine;
using U = TileDataMatrixUtility;
using Tiles = std::vector<TileData>;

// Rows top to bottom as letters: row 0 first; 'A' is type 0, 'B' type 1, ...
TileMatrix board(const std::vector<std::string>& rows) {
    int w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    TileMatrix m(w, static_cast<int>(rows.size()));
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < w; ++x)
            m(x, y) = TileData(x, y, rows[y][x] - 'A');
    return m;
}
Tiles at(const std::vector<std::pair<int, int>>& cells, const TileMatrix& m) {
    Tiles out;
    for (auto [x, y] : cells)
        out.push_back(m(x, y));
    return out;
}

std::string describe(const Tiles& t) {
    std::string s;
    for (auto& d : t)
        s += "[" + std::to_string(d.X) + "," + std::to_string(d.Y) + "]";
    return s;
}

// ---------------------------------------------------------------- the rules as written, slowly
namespace written {
Match bestMatch(const TileMatrix& m, bool& found) {
    found = false;
    Match best;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            auto [h, v] = U::GetConnections(x, y, m);
            Match candidate(m(x, y), h, v);
            if (candidate.Score < 0) continue;
            if (!found || candidate.Score > best.Score) best = candidate, found = true;
        }
    return best;
}
std::vector<Match> allMatches(const TileMatrix& m) {
    std::vector<Match> out;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            auto [h, v] = U::GetConnections(x, y, m);
            Match candidate(m(x, y), h, v);
            if (candidate.Score >= 0) out.push_back(candidate);
        }
    return out;
}
const int kD[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
std::optional<Move> move(TileMatrix copy, bool best) {
    int bestScore = std::numeric_limits<int>::min();
    std::optional<Move> result;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            for (auto& d : kD) {
                int nx = x + d[0], ny = y + d[1];
                if (nx < 0 || nx > copy.width() - 1 || ny < 0 || ny > copy.height() - 1) continue;
                U::Swap(x, y, nx, ny, copy);
                bool found = false;
                Match m = bestMatch(copy, found);
                if (found && !best) return Move(x, y, nx, ny);
                if (found && m.Score > bestScore) result = Move(x, y, nx, ny), bestScore = m.Score;
                U::Swap(x, y, nx, ny, copy);
            }
    return result;
}
} // namespace written

// ------------------------------------------------------------------------------- connections
TEST(TileConnections, RunsStopAtTheFirstOtherTypeNearestFirstSmallerSideFirst) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int x, y;
        std::vector<std::pair<int, int>> horizontal, vertical;
    };
    const Case cases[] = {
        {"middle of a row of three", {"AAAB", "BCDC"}, 1, 0, {{0, 0}, {2, 0}}, {}},
        {"end of a row", {"AAAB", "BCDC"}, 0, 0, {{1, 0}, {2, 0}}, {}},
        {"broken run", {"AABA"}, 0, 0, {{1, 0}}, {}},
        {"both sides, nearest first", {"AAAAA"}, 2, 0, {{1, 0}, {0, 0}, {3, 0}, {4, 0}}, {}},
        {"column, upper side first", {"AB", "AC", "AD", "AB"}, 0, 2, {}, {{0, 1}, {0, 0}, {0, 3}}},
        {"1 x 1", {"A"}, 0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileMatrix m = board(c.rows);
        auto [h, v] = U::GetConnections(c.x, c.y, m);
        EXPECT_EQ(describe(h), describe(at(c.horizontal, m)));
        EXPECT_EQ(describe(v), describe(at(c.vertical, m)));
    }
}

TEST(TileConnections, EntriesAreCopiedWholeWithTheirOwnCoordinates) {
    // Entries need not sit where their X and Y say; the copies keep what the entries hold.
    TileMatrix m = board({"AAA"});
    m(2, 0) = TileData(7, 9, 0);
    auto [h, v] = U::GetConnections(0, 0, m);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[1], TileData(7, 9, 0));
}

// ----------------------------------------------------------------------------- best match
struct MatchCase {
    const char* name;
    std::vector<std::string> rows;
    bool found;
    std::vector<std::pair<int, int>> tiles; // origin first
};

TEST(TileMatches, BestMatchFollowsScanOrderAndTieRules) {
    const MatchCase cases[] = {
        {"row of three from its first tile", {"AAAB", "BCDC"}, true, {{0, 0}, {1, 0}, {2, 0}}},
        {"row of four", {"BAAAA", "CDECD"}, true, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"row of five", {"AAAAA", "BCDEB"}, true, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"column of three", {"AB", "AC", "AD"}, true, {{0, 0}, {0, 1}, {0, 2}}},
        {"L of five from the corner", {"AAA", "ABC", "ADE"}, true, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}},
        {"T of five from the crossing",
         {"AAA", "BAC", "DAE"},
         true,
         {{1, 0}, {0, 0}, {2, 0}, {1, 1}, {1, 2}}},
        {"cross of five from the middle",
         {"BAC", "AAA", "DAE"},
         true,
         {{1, 1}, {0, 1}, {2, 1}, {1, 0}, {1, 2}}},
        {"one neighbour each way is no line", {"AAB", "ACD"}, false, {}},
        {"one across and two down: only the column", {"AAB", "ACD", "AEB"}, true, {{0, 0}, {0, 1}, {0, 2}}},
        {"broken run", {"AABA", "CDCD"}, false, {}},
        {"no line at all", {"ABAB", "BABA", "ABAB"}, false, {}},
        {"1 x 1", {"A"}, false, {}},
        {"equal lines: the earlier row wins", {"CDCD", "AAAB", "BBBA"}, true, {{0, 1}, {1, 1}, {2, 1}}},
        {"a longer later line beats an earlier one",
         {"AAAC", "BBBB"},
         true,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileMatrix m = board(c.rows);
        auto best = U::FindBestMatch(m);
        ASSERT_EQ(best.has_value(), c.found);
        if (!c.found) {
            EXPECT_TRUE(U::FindAllMatches(m).empty());
            continue;
        }
        Tiles expect;
        for (auto [x, y] : c.tiles)
            expect.push_back(m(x, y));
        EXPECT_EQ(describe(best->Tiles), describe(expect));
        EXPECT_EQ(best->Score, static_cast<int>(expect.size()));
        EXPECT_EQ(best->TypeId, m(c.tiles[0].first, c.tiles[0].second).TypeId);
    }
}

TEST(TileMatches, AMatchFromTheMiddleOfALineScoresTheSameButDoesNotWin) {
    TileMatrix m = board({"AAAB", "BCDC"});
    auto [h, v] = U::GetConnections(1, 0, m);
    Match middle(m(1, 0), h, v);
    EXPECT_EQ(middle.Score, 3);
    EXPECT_EQ(describe(middle.Tiles), "[1,0][0,0][2,0]");
    EXPECT_EQ(U::FindBestMatch(m)->Tiles.front(), m(0, 0));
    Match none(m(3, 0), {}, {m(3, 1)});
    EXPECT_EQ(none.Score, -1);
    EXPECT_TRUE(none.Tiles.empty());
}

TEST(TileMatches, AllMatchesGiveOneEntryPerOriginInScanOrder) {
    TileMatrix m = board({"AAAB", "CDCB", "DCDB"});
    auto all = U::FindAllMatches(m);
    ASSERT_EQ(all.size(), 6u);
    std::string origins;
    for (auto& mt : all)
        origins += describe({mt.Tiles.front()});
    EXPECT_EQ(origins, "[0,0][1,0][2,0][3,0][3,1][3,2]");
}

// ------------------------------------------------------------------------------------- moves
TEST(TileMoves, SearchesFollowTheWrittenOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::optional<Move> first, best;
    };
    const Case cases[] = {
        // A at (2, 0) trades with the B left of it: A A A B. The same pair tried from (3, 0)
        // later scores the same and loses the tie.
        {"one way to a line", {"AABA", "CDCD"}, Move(2, 0, 3, 0), Move(2, 0, 3, 0)},
        {"equal lines: the first swap", {"AABAA", "CDCDC"}, Move(1, 0, 2, 0), Move(1, 0, 2, 0)},
        {"nothing makes a line", {"ABC", "BCA", "CAB"}, std::nullopt, std::nullopt},
        {"two rows, nothing makes a line", {"ABCD", "CDAB"}, std::nullopt, std::nullopt},
        {"1 x 1", {"A"}, std::nullopt, std::nullopt},
        {"1 x 2 has one pair but no line", {"AB"}, std::nullopt, std::nullopt},
        // The very first swap leaves the bottom line standing: it counts.
        {"a line elsewhere on the board", {"BCDE", "CDBC", "AAAE"}, Move(0, 0, 1, 0), Move(0, 0, 1, 0)},
        // B A A A C comes first; A A A A C (B trading down) scores four.
        {"the best is not the first", {"ABAAC", "BAEDE", "DCDBD"}, Move(0, 0, 1, 0), Move(1, 0, 1, 1)},
        // Two equal A's trading places keep the column of four: the best, from the first cell.
        {"a no-change swap keeps what is there",
         {"ABC", "ADE", "ACB", "ADE"},
         Move(0, 0, 1, 0),
         Move(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TileMatrix m = board(c.rows);
        TileMatrix before = m;
        EXPECT_EQ(U::FindMove(m), written::move(m, false));
        EXPECT_EQ(U::FindBestMove(m), written::move(m, true));
        EXPECT_EQ(U::FindMove(m), c.first);
        EXPECT_EQ(U::FindBestMove(m), c.best);
        EXPECT_EQ(m, before) << "the caller's matrix is left unchanged";
    }
}

TEST(TileMoves, DirectionCodesAndTheirOffsets) {
    using P = MatchThreeEngine::TileDataMatrixUtilityProbe;
    EXPECT_EQ(P::offset(0), (std::pair{-1, 0}));
    EXPECT_EQ(P::offset(1), (std::pair{0, -1}));
    EXPECT_EQ(P::offset(2), (std::pair{1, 0}));
    EXPECT_EQ(P::offset(3), (std::pair{0, 1}));
    EXPECT_EQ(P::offset(4), (std::pair{0, 0}));
    EXPECT_EQ(P::offset(255), (std::pair{0, 0}));
}

TEST(TileMoves, SwapExchangesWholeEntries) {
    TileMatrix m = board({"AB"});
    U::Swap(0, 0, 1, 0, m);
    EXPECT_EQ(m(0, 0), TileData(1, 0, 1));
    EXPECT_EQ(m(1, 0), TileData(0, 0, 0));
}

TileMatrix randomBoard(std::mt19937& gen, int w, int h, int types) {
    std::uniform_int_distribution<int> pick(0, types - 1);
    TileMatrix m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            m(x, y) = TileData(x, y, pick(gen) * 3 - 4); // ids need not be small or positive
    return m;
}

// Every answer of the fast searches against the step-by-step rules; true when a move exists.
bool expectSameAsWritten(const TileMatrix& m) {
    bool found = false;
    Match slow = written::bestMatch(m, found);
    auto fast = U::FindBestMatch(m);
    EXPECT_EQ(fast.has_value(), found);
    if (found && fast) {
        EXPECT_EQ(describe(fast->Tiles), describe(slow.Tiles));
        EXPECT_EQ(fast->TypeId, slow.TypeId);
    }
    auto all = U::FindAllMatches(m);
    auto allSlow = written::allMatches(m);
    EXPECT_EQ(all.size(), allSlow.size());
    for (size_t i = 0; i < std::min(all.size(), allSlow.size()); ++i)
        EXPECT_EQ(describe(all[i].Tiles), describe(allSlow[i].Tiles));
    auto bestMove = U::FindBestMove(m);
    EXPECT_EQ(bestMove, written::move(m, true));
    EXPECT_EQ(U::FindMove(m), written::move(m, false));
    return bestMove.has_value();
}

// Random boards of every small shape and a few type counts: the fast searches give exactly
// what the step-by-step rules give.
TEST(TileRules, FastSearchesAgreeWithTheWrittenRulesOnRandomBoards) {
    std::mt19937 gen(7);
    int boards = 0, withMove = 0;
    for (int w = 1; w <= 7; ++w)
        for (int h = 1; h <= 7; ++h)
            for (int types = 2; types <= 6; ++types)
                for (int k = 0; k < 6; ++k) {
                    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " types " +
                                 std::to_string(types));
                    withMove += expectSameAsWritten(randomBoard(gen, w, h, types));
                    ++boards;
                }
    EXPECT_GT(withMove, boards / 4);
    EXPECT_LT(withMove, boards);
}

// Long strips need more scratch space than the stack buffer holds: the same answers again.
TEST(TileRules, LongStripsAgreeWithTheWrittenRules) {
    std::mt19937 gen(11);
    for (auto [w, h] : {std::pair{1200, 1}, std::pair{1, 1200}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        expectSameAsWritten(randomBoard(gen, w, h, 3));
    }
}

TEST(TileRules, MoveSearchesOnABoardDoNotAllocate) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    TileMatrix m(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            m(x, y) = TileData(x, y, (x + 3 * y) % 5);
    gAllocations = 0;
    gCounting = true;
    auto best = U::FindBestMove(m);
    auto first = U::FindMove(m);
    gCounting = false;
    EXPECT_EQ(gAllocations, 0);
    // The counter does see allocations: a found match carries its tiles.
    m(0, 0) = m(1, 0) = m(2, 0) = TileData(0, 0, 9);
    gCounting = true;
    auto line = U::FindBestMatch(m);
    gCounting = false;
    EXPECT_GT(gAllocations, 0);
    EXPECT_TRUE(line.has_value());
    EXPECT_FALSE(best.has_value());
    EXPECT_FALSE(first.has_value());
}

} // namespace
