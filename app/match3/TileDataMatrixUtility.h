#pragma once
// Rule questions on a tile matrix: the connections through a tile, the best line, every line,
// the first swap that makes a line and the swap that makes the best one. Pure logic, stateless;
// the matrix is always the last argument.
//
// Scan order everywhere: rows from 0 (outer), columns from 0 (inner); move searches then try
// the directions 0..3 of each cell. Ties go to the first in that order.
#include "match3/Match.h"
#include "match3/Move.h"
#include "match3/TileData.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace MatchThreeEngine {

class TileDataMatrixUtility {
  public:
    // Exchanges the entries at (x1, y1) and (x2, y2) whole; both must be inside the matrix.
    static void Swap(int x1, int y1, int x2, int y2, TileMatrix& tiles);

    // (horizontal, vertical): the tiles of the origin's type touching it in an unbroken run
    // along its row and along its column, origin excluded; nearest first on each side, the
    // side with the smaller indices first.
    static std::pair<std::vector<TileData>, std::vector<TileData>> GetConnections(int originX, int originY,
                                                                                  const TileMatrix& tiles);

    // The highest-scoring match on the matrix (the first origin among equals), or none.
    static std::optional<Match> FindBestMatch(const TileMatrix& tiles);
    // One match for every origin tile that has one, in scan order.
    static std::vector<Match> FindAllMatches(const TileMatrix& tiles);
    // The first swap, in search order, after which the matrix holds any match.
    static std::optional<Move> FindMove(const TileMatrix& tiles);
    // The swap after which the best match anywhere on the matrix scores highest.
    static std::optional<Move> FindBestMove(const TileMatrix& tiles);

  private:
    friend struct TileDataMatrixUtilityProbe; // tests read the direction table
    struct Offset {
        int dx = 0;
        int dy = 0;
        bool operator==(const Offset&) const = default;
    };
    // 0 previous in the row, 1 previous row, 2 next in the row, 3 next row; others no offset.
    static Offset GetDirectionOffset(uint8_t direction);
};

} // namespace MatchThreeEngine
