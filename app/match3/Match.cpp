/*
 * Joins an origin and its two runs into one scored line, dropping a run that is too short.
 */
#include "match3/Match.h"

namespace MatchThreeEngine {

Match::Match(const TileData& origin, const std::vector<TileData>& horizontal,
             const std::vector<TileData>& vertical)
    : TypeId(origin.TypeId) {
    bool across = horizontal.size() >= 2;
    bool down = vertical.size() >= 2;
    // Leaves Score at -1 and Tiles empty, so HasTiles is false although TypeId is set.
    if (!across && !down) return;
    Tiles.reserve(1 + (across ? horizontal.size() : 0) + (down ? vertical.size() : 0));
    Tiles.push_back(origin);
    if (across) Tiles.insert(Tiles.end(), horizontal.begin(), horizontal.end());
    if (down) Tiles.insert(Tiles.end(), vertical.begin(), vertical.end());
    // The origin counts once: runs of 2 and 2 score 5.
    Score = static_cast<int>(Tiles.size());
}

} // namespace MatchThreeEngine
