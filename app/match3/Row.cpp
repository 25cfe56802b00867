/*
 * Registers the row component under its dotted name.
 */
#include "match3/Row.h"

SLATE_COMPONENT_NAMED(MatchThreeEngine::Row, "MatchThreeEngine.Row")
