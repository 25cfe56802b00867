/*
 * Turns the selection stored in the preferences into a visible trace item. On start the items of
 * all groups are hidden, the remembered menu picks a group and the stored index picks the child to
 * show. A routine then waits a frame, leaves only the first path active and resets the tracing
 * handlers to it, after which the hand guide is requested. The handlers are reached through their
 * shared instances, and each is skipped when absent.
 */
#include "tracing/AlphabetLoader.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "tracing/GuideSpriteHandler.h"
#include "tracing/HandGuideHandler.h"
#include "tracing/PathGenerateHandler.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

using namespace slate;

// Looks at direct children only and passes over one that is being destroyed. Callers must accept
// null, for a missing parent as well as a missing group.
GameObject* AlphabetLoader::group(const char* name) const {
    if (!itemTraceParent) return nullptr;
    for (auto* child : itemTraceParent->transform().children())
        if (child->name() == name && !child->isDestroying()) return child;
    return nullptr;
}

void AlphabetLoader::start() {
    auto& prefs = engine().prefs();
    const std::string menu = MenuNavigationState::PreviousMenu();
    int letterIndex = prefs.getInt("SelectedLetterIndex", -1);
    int numberIndex = prefs.getInt("SelectedNumberIndex", -1);
    log::info("Loading - Menu Type: " + menu + ", Letter: " + prefs.getString("SelectedLetter", "") +
              ", Number: " + prefs.getString("SelectedNumber", "") +
              ", Case: " + prefs.getString("LetterCase", "capital"));

    // Clears all four groups, not just the chosen one, so an item left active in the scene cannot
    // show beside the selected one.
    for (const char* name : {"Item_Sprite", "Item_Sprite_Small", "Item_Sprite_Number", "Item_Sprite_Hindi"})
        if (GameObject* g = group(name))
            for (auto* item : g->transform().children())
                item->setActive(false);

    // Any menu value other than "numbers", "small" or "hindi" opens the "Item_Sprite" group.
    if (menu == "numbers")
        ActivateNumberItem(group("Item_Sprite_Number"), numberIndex);
    else
        ActivateLetterItem(group(menu == "small"   ? "Item_Sprite_Small"
                                 : menu == "hindi" ? "Item_Sprite_Hindi"
                                                   : "Item_Sprite"),
                           letterIndex, menu);

    if (HandGuideHandler::Instance) startRoutine(RequestGuide());
}

namespace {
// Nothing chosen yet (a fresh device, a deep link, lost preferences) or a choice from a longer
// list than this one: the first item rather than a blank card.
int usableIndex(GameObject* g, int index, const std::string& what) {
    // In a group of 10, index 12 or -1 becomes 0. With a missing or empty group the index is
    // returned unchanged, since there is no first item; the caller's own check then logs the
    // error.
    if (!g || g->transform().childCount() == 0 || (index >= 0 && index < g->transform().childCount()))
        return index;
    log::warn(log::format("No {0} item {1} to open; opening the first one.", what, index));
    return 0;
}
} // namespace

void AlphabetLoader::ActivateNumberItem(GameObject* g, int index) {
    index = usableIndex(g, index, "number");
    if (index >= 0 && g && index < g->transform().childCount()) {
        g->transform().child(index)->setActive(true);
        startRoutine(SetUpPathsNextFrame());
        log::info(log::format("Activated number path: {0}", index));
    } else {
        log::error(log::format("Invalid number index: {0}", index));
    }
}

void AlphabetLoader::ActivateLetterItem(GameObject* g, int index, const std::string& menu) {
    index = usableIndex(g, index, menu + " letter");
    if (index >= 0 && g && index < g->transform().childCount()) {
        g->transform().child(index)->setActive(true);
        startRoutine(SetUpPathsNextFrame());
        log::info(log::format("Activated {0} letter path: {1}", menu, index));
    } else {
        log::error(log::format("Invalid letter index for {0}: {1}", menu, index));
    }
}

Routine AlphabetLoader::SetUpPathsNextFrame() {
    // The path handler is looked up only after this wait, one frame after the item was switched
    // on.
    co_await NextFrame{};
    auto* handler = PathGenerateHandler::Instance.get();
    if (!handler) co_return;
    // All paths go off before the first goes on, so exactly one stroke is active when the touch
    // and tracing handlers are set to path 0.
    for (int i = 0; i < handler->pathCount(); ++i)
        if (GameObject* o = handler->pathAt(i)) o->setActive(false);
    if (handler->pathCount() > 0) {
        if (GameObject* first = handler->pathAt(0)) first->setActive(true);
        if (TouchMovementHandler::Instance) TouchMovementHandler::Instance->InitializeFirstPath();
        if (PathTracingHandler::Instance) PathTracingHandler::Instance->UpdatePathState(0);
    }
    startRoutine(RequestGuide());
}

Routine AlphabetLoader::RequestGuide() {
    co_await WaitSeconds{0.1f};
    // Looked up again after the pause, because the guide may have gone in the meantime.
    if (HandGuideHandler::Instance) HandGuideHandler::Instance->ShowGuide();
}

// Resets progress on the item already showing; the preferences are not read again and no other
// item is activated. The guide is requested last, after the three resets.
void AlphabetLoader::ReloadCurrentPath() {
    if (TouchMovementHandler::Instance) TouchMovementHandler::Instance->ResetState();
    if (PathTracingHandler::Instance) PathTracingHandler::Instance->ResetTracing();
    if (GuideSpriteHandler::Instance) GuideSpriteHandler::Instance->ResetGuide();
    startRoutine(RequestGuide());
}
