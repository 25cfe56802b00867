// Cost of the match-three rule questions on 8 x 8 and 16 x 16 boards of five types.
//
//  * NoMove: a board on which no swap makes a line (types (x + 3y) mod 5) - the worst case
//    for the move searches, which then try every swap and find nothing;
//  * Random: a seeded random board as one is dealt in play (it usually holds lines and moves),
//    for reference.
//
// Target: FindBestMove on the 8 x 8 board under 20 microseconds in a release build, with no
// heap allocation inside the search (a test proves that part).
#include "match3/TileDataMatrixUtility.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace MatchThreeEngine;

namespace {

TileMatrix noMoveBoard(int n) {
    TileMatrix m(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            m(x, y) = TileData(x, y, (x + 3 * y) % 5);
    return m;
}

TileMatrix randomBoard(int n) {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> pick(0, 4);
    TileMatrix m(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            m(x, y) = TileData(x, y, pick(gen));
    return m;
}

template <class Query> void run(benchmark::State& state, const TileMatrix& board, Query query) {
    for (auto _ : state) {
        auto r = query(board);
        benchmark::DoNotOptimize(r);
    }
}

void FindBestMove_NoMove(benchmark::State& s) {
    if (TileDataMatrixUtility::FindMove(noMoveBoard(static_cast<int>(s.range(0)))).has_value()) {
        s.SkipWithError("the no-move board has a move");
        return;
    }
    run(s, noMoveBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindBestMove);
}
void FindMove_NoMove(benchmark::State& s) {
    run(s, noMoveBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindMove);
}
void FindBestMatch_NoMove(benchmark::State& s) {
    run(s, noMoveBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindBestMatch);
}
void FindBestMove_Random(benchmark::State& s) {
    run(s, randomBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindBestMove);
}
void FindMove_Random(benchmark::State& s) {
    run(s, randomBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindMove);
}
void FindBestMatch_Random(benchmark::State& s) {
    run(s, randomBoard(static_cast<int>(s.range(0))), TileDataMatrixUtility::FindBestMatch);
}

} // namespace

BENCHMARK(FindBestMove_NoMove)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindMove_NoMove)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindBestMatch_NoMove)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindBestMove_Random)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindMove_Random)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindBestMatch_Random)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
