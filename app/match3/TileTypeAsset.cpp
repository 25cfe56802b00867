/*
 * Registers the tile type component under its namespace-qualified name.
 */
#include "match3/TileTypeAsset.h"

SLATE_COMPONENT_NAMED(MatchThreeEngine::TileTypeAsset, "MatchThreeEngine.TileTypeAsset")
