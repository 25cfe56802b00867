/*
 * Registers the memory game's three components under their class names, for the grid, the game and
 * cell sizing.
 */
#include "memory/components.h"

#include "memory/AddButtons.h"
#include "memory/GameController.h"
#include "memory/GridCellFitter.h"

#include "engine/core/registry.h"

void registerMemoryComponents(slate::Registry& registry) {
    registry.add<AddButtons>("AddButtons");
    registry.add<GameController>("GameController");
    registry.add<GridCellFitter>("GridCellFitter");
}
