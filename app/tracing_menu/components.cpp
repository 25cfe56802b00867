/*
 * Adds the tracing menu's component types, from the grid buttons' handlers to the scroll guard, to
 * the registry passed in, each under a string that repeats its class name; the function keeps no
 * state of its own.
 */
#include "tracing_menu/components.h"

#include "tracing_menu/AddBordersToGridButtons.h"
#include "tracing_menu/AlphabetButtonHandler.h"
#include "tracing_menu/MenuManager.h"
#include "tracing_menu/NumberButtonHandler.h"
#include "tracing_menu/NumberGridGenerator.h"
#include "tracing_menu/ScrollRectButton.h"

#include "engine/core/registry.h"

void registerTracingMenuComponents(slate::Registry& registry) {
    registry.add<AddBordersToGridButtons>("AddBordersToGridButtons");
    registry.add<AlphabetButtonHandler>("AlphabetButtonHandler");
    registry.add<MenuManager>("MenuManager");
    registry.add<NumberButtonHandler>("NumberButtonHandler");
    registry.add<NumberGridGenerator>("NumberGridGenerator");
    registry.add<ScrollRectButton>("ScrollRectButton");
}
