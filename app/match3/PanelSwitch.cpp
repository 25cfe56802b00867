/*
 * Registers the panel switch component under its dotted name.
 */
#include "match3/PanelSwitch.h"

SLATE_COMPONENT_NAMED(MatchThreeEngine::PanelSwitch, "MatchThreeEngine.PanelSwitch")
