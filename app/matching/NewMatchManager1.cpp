/*
 * Only the SLATE_COMPONENT line lives here; the behaviour is inline or inherited.
 */
#include "matching/NewMatchManager1.h"

SLATE_COMPONENT(NewMatchManager1)
