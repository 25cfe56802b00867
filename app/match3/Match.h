#pragma once
// A line through one origin tile. The minimum run is two connected tiles on one axis besides
// the origin (a line of three); a single neighbour on the other axis is not part of it.
#include "match3/TileData.h"

#include <vector>

namespace MatchThreeEngine {

class Match {
  public:
    int TypeId = 0;
    int Score = -1;              // tiles in the line, or -1 when there is none
    std::vector<TileData> Tiles; // origin first, then the horizontal, then the vertical run

    Match() = default;
    // From the origin and the two runs GetConnections found for it.
    Match(const TileData& origin, const std::vector<TileData>& horizontal,
          const std::vector<TileData>& vertical);

    bool HasTiles() const { return Score >= 0; }
};

} // namespace MatchThreeEngine
