/*
 * Registers item as a component, so that the engine knows it.
 */
#include "shell/item.h"

SLATE_COMPONENT(item)
