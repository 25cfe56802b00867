/*
 * Enters the match-three component types in the engine's registry, each under a string made of its
 * namespace and class name; the strings are separate literals, so renaming a class in C++ does not
 * change the name it is registered under.
 */
#include "match3/components.h"

#include "match3/Board.h"
#include "match3/BoardGaps.h"
#include "match3/PanelSwitch.h"
#include "match3/ResetGameScript.h"
#include "match3/Row.h"
#include "match3/Tile.h"
#include "match3/TileTypeAsset.h"

#include "engine/core/registry.h"

void registerMatchThreeComponents(slate::Registry& registry) {
    registry.add<MatchThreeEngine::Board>("MatchThreeEngine.Board");
    registry.add<MatchThreeEngine::BoardGaps>("MatchThreeEngine.BoardGaps");
    registry.add<MatchThreeEngine::PanelSwitch>("MatchThreeEngine.PanelSwitch");
    registry.add<MatchThreeEngine::ResetGameScript>("MatchThreeEngine.ResetGameScript");
    registry.add<MatchThreeEngine::Row>("MatchThreeEngine.Row");
    registry.add<MatchThreeEngine::Tile>("MatchThreeEngine.Tile");
    registry.add<MatchThreeEngine::TileTypeAsset>("MatchThreeEngine.TileTypeAsset");
}
