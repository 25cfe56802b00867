/*
 * Registers Tile as a component, so that the engine knows it.
 */
#include "shell/Tile.h"

SLATE_COMPONENT(Tile)
