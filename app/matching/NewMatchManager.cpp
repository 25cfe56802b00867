/*
 * Only the SLATE_COMPONENT line lives here; the behaviour is inline or inherited.
 */
#include "matching/NewMatchManager.h"

SLATE_COMPONENT(NewMatchManager)
