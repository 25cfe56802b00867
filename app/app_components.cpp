/*
 * Joins the subsystems' registration functions into one, which main passes to the platform runner
 * as its callback. Each call hands on the same registry, so a subsystem's components become known
 * to scenes only if its function is called from here.
 */
#include "app_components.h"

#include "accounts/components.h"
#include "ar/components.h"
#include "match3/components.h"
#include "matching/components.h"
#include "memory/components.h"
#include "progress/components.h"
#include "puzzle/components.h"
#include "quiz/components.h"
#include "shell/components.h"
#include "tracing/components.h"
#include "tracing_menu/components.h"

void registerAppComponents(slate::Registry& registry) {
    registerAccountsComponents(registry);
    registerArComponents(registry);
    registerMatchThreeComponents(registry);
    registerMatchingComponents(registry);
    registerMemoryComponents(registry);
    registerProgressComponents(registry);
    registerPuzzleComponents(registry);
    registerQuizComponents(registry);
    registerShellComponents(registry);
    registerTracingComponents(registry);
    registerTracingMenuComponents(registry);
}
