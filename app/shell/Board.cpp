/*
 * Applies the engine's component macro to Board and defines nothing else.
 */
#include "shell/Board.h"

SLATE_COMPONENT(Board)
