/*
 * Puts the class reset behind the adult gate: the tap only asks, and resetNow() does the work once
 * the gate runs the action.
 */
#include "shell/ResetClassSelection.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/GrownUps.h"

void ResetClassSelection::ResetSelection() {
    shell::afterAdultGate(*this, [this] { resetNow(); });
}

void ResetClassSelection::resetNow() {
    auto& prefs = engine().prefs();
    // Deleted before the scene loads, because ClassSelection::start() forwards to any valid stored
    // class. The key must equal the one ClassSelection uses; both default to "SelectedClass".
    prefs.deleteKey(playerPrefsKey);
    prefs.save();
    slate::log::info("Class selection has been reset.");
    engine().loadScene(classSelectionSceneName);
}

void ResetClassSelection::reflect(slate::TypeBuilder<ResetClassSelection>& t) {
    t.field("playerPrefsKey", &ResetClassSelection::playerPrefsKey);
    t.field("classSelectionSceneName", &ResetClassSelection::classSelectionSceneName);
    t.method("ResetSelection", &ResetClassSelection::ResetSelection);
}
