/*
 * Fills the given registry with the component types of the tracing game, each under a text name
 * that matches its class name. The includes bring in the declarations that the add calls name, so
 * a new component needs both its header and a line in the function below. No component is created
 * or started here.
 */
#include "tracing/components.h"

#include "tracing/AlphabetLoader.h"
#include "tracing/AlphabetNavigationButtons.h"
#include "tracing/FreeWriting.h"
#include "tracing/GameEndSwitcher.h"
#include "tracing/Game_Manager.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/LineDrawer.h"
#include "tracing/PathDrawer.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/PointerAllignmentChecker.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing/TraceItemVoice.h"
#include "tracing/TracingBackground.h"
#include "tracing/TracingCelebration.h"
#include "tracing/TracingCoach.h"
#include "tracing/TracingFillColorizer.h"
#include "tracing/TracingHint.h"
#include "tracing/TracingOptions.h"
#include "tracing/TracingPraise.h"

#include "engine/core/registry.h"

// The string is independent of the C++ type: renaming a class leaves its registered name as it
// was, and changing the string changes the name that lookups in the registry have to use.
void registerTracingComponents(slate::Registry& registry) {
    registry.add<AlphabetLoader>("AlphabetLoader");
    registry.add<AlphabetNavigationButtons>("AlphabetNavigationButtons");
    // No header of this name is included; the declaration comes in through one of the other
    // headers above.
    registry.add<InitializationDebugger>("InitializationDebugger");
    registry.add<FreeWriting>("FreeWriting");
    registry.add<GameEndSwitcher>("GameEndSwitcher");
    registry.add<Game_Manager>("Game_Manager");
    registry.add<GuideSpriteHandler>("GuideSpriteHandler");
    registry.add<HandGuideHandler>("HandGuideHandler");
    registry.add<LineDrawer>("LineDrawer");
    registry.add<PathDrawer>("PathDrawer");
    registry.add<PathGenerateHandler>("PathGenerateHandler");
    registry.add<PathTracingHandler>("PathTracingHandler");
    registry.add<PointerAllignmentChecker>("PointerAllignmentChecker");
    registry.add<TouchMovementHandler>("TouchMovementHandler");
    registry.add<TraceItemVoice>("TraceItemVoice");
    registry.add<TracingBackground>("TracingBackground");
    registry.add<TracingCelebration>("TracingCelebration");
    registry.add<TracingCoach>("TracingCoach");
    registry.add<TracingFillColorizer>("TracingFillColorizer");
    registry.add<TracingHint>("TracingHint");
    registry.add<TracingOptions>("TracingOptions");
    registry.add<TracingPraise>("TracingPraise");
}
