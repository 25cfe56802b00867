/*
 * Moves between trace items by changing the stored selection and reloading the current scene,
 * rather than by swapping objects in place. The remembered menu decides which index is stepped and
 * how it wraps; the new choice is saved, and AlphabetLoader reads it when the reloaded scene
 * starts. Restarting is different: it resets the handlers within the running scene. A separate
 * component here only logs the item container's children.
 */
#include "tracing/AlphabetNavigationButtons.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "tracing/AlphabetLoader.h"
#include "tracing/PathTracingHandler.h"
#include "tracing/SceneSearch.h"
#include "tracing/TouchMovementHandler.h"
#include "tracing_menu/MenuNavigationState.h"

#include <string>

using namespace slate;

void AlphabetNavigationButtons::start() {
    auto& prefs = engine().prefs();
    log::info("Current menu type: " + MenuNavigationState::PreviousMenu());
    log::info(log::format("Current letter index: {0}", prefs.getInt("SelectedLetterIndex", -1)));
    log::info(log::format("Current number index: {0}", prefs.getInt("SelectedNumberIndex", -1)));
}

void AlphabetNavigationButtons::GoToMainMenu() {
    engine().loadScene("AlphabetTracingMainMenu");
}

void AlphabetNavigationButtons::RestartGame() {
    if (PathTracingHandler::Instance) PathTracingHandler::Instance->ResetTracing();
    if (TouchMovementHandler::Instance) TouchMovementHandler::Instance->ResetState();
    if (auto* loader = engine().findObjectOfType<AlphabetLoader>()) loader->ReloadCurrentPath();
}

void AlphabetNavigationButtons::GoToNextLevel() {
    log::info("Going to next level");
    Navigate(+1);
}

void AlphabetNavigationButtons::GoToPreviousLevel() {
    log::info("Going to previous level");
    Navigate(-1);
}

// Counts the children in the scene, so adding or removing number items changes the wrap point
// without a change here. A missing container or group gives 0.
int AlphabetNavigationButtons::numberItemCount() const {
    GameObject* container = tracing::findByName(scene(), "Item_Trace");
    if (!container) return 0;
    GameObject* numbers = container->transform().find("Item_Sprite_Number");
    return numbers ? numbers->transform().childCount() : 0;
}

void AlphabetNavigationButtons::Navigate(int direction) {
    auto& prefs = engine().prefs();
    const std::string menu = MenuNavigationState::PreviousMenu();
    log::info(log::format("Navigating {0} in {1} mode", direction, menu));
    if (menu == "numbers") {
        // The default of 0 fits the loader, which opens the first item when nothing is stored, so
        // the first step forward leads to item 1.
        int old = prefs.getInt("SelectedNumberIndex", 0);
        int count = numberItemCount();
        int next = old + direction;
        // Wraps at both ends: with 10 items, 9 + 1 = 10 becomes 0 and 0 - 1 = -1 becomes 9.
        if (next < 0) next = count - 1;
        if (next > count - 1) next = 0;
        log::info(log::format("Number navigation: {0} -> {1}", old, next));
        prefs.setString("SelectedNumber", std::to_string(next));
        prefs.setInt("SelectedNumberIndex", next);
    } else if (menu == "hindi") {
        // The Hindi items are named by their objects (a letter is several code points).
        GameObject* container = tracing::findByName(scene(), "Item_Trace");
        GameObject* hindi = container ? container->transform().find("Item_Sprite_Hindi") : nullptr;
        int count = hindi ? hindi->transform().childCount() : 0;
        // Leaves before anything is stored or reloaded, and keeps the modulo below from dividing
        // by zero.
        if (count == 0) return;
        int old = prefs.getInt("SelectedLetterIndex", 0);
        // The remainder of a negative number is negative in C++, hence the added count: with 12
        // items, 0 - 1 gives -1, then 11. A stored index beyond the list is also brought back into
        // range.
        int next = ((old + direction) % count + count) % count;
        log::info(log::format("Hindi navigation: {0} -> {1}", old, next));
        prefs.setString("SelectedLetter", hindi->transform().child(next)->name());
        prefs.setInt("SelectedLetterIndex", next);
        prefs.setString("LetterCase", menu);
    } else {
        int old = prefs.getInt("SelectedLetterIndex", 0);
        int next = old + direction;
        // Here the range is fixed at the 26 Latin letters, not taken from the number of items in
        // the scene.
        if (next < 0) next = 25;
        if (next >= 26) next = 0;
        log::info(log::format("Letter navigation: {0} -> {1}", old, next));
        char first = menu == "small" ? 'a' : 'A';
        // Builds the one-character name from the index: 2 gives "c" in the small menu and "C"
        // otherwise.
        prefs.setString("SelectedLetter", std::string(1, static_cast<char>(first + next)));
        prefs.setInt("SelectedLetterIndex", next);
        prefs.setString("LetterCase", menu);
    }
    // Must come after the new index is set and before the reload, which starts the loader on the
    // stored selection.
    prefs.save();
    engine().loadScene(engine().activeSceneName());
}

// Changes nothing in the scene. The flag it prints is each child's own, so a child can be listed
// as active while a parent is switched off.
void InitializationDebugger::awake() {
    GameObject* container = tracing::findByName(scene(), "Item_Trace");
    if (!container) {
        log::error("Item_Trace not found!");
        return;
    }
    const auto& kids = container->transform().children();
    log::info(log::format("Found Item_Trace with {0} children", static_cast<int>(kids.size())));
    for (size_t i = 0; i < kids.size(); ++i)
        log::info(log::format("Child {0}: {1} - Active: {2}", static_cast<int>(i), kids[i]->name(),
                              kids[i]->activeSelf()));
}
