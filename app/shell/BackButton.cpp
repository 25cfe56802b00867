/*
 * Tries the live handler's history first, then fallbackScene, and turns to the quit gate when that
 * name is empty.
 */
#include "shell/BackButton.h"

#include "engine/core/engine.h"
#include "shell/BackButtonHandler.h"
#include "shell/GrownUps.h"

void BackButton::GoBack() {
    BackButtonHandler* handler = BackButtonHandler::findLive(engine());
    if (handler && !handler->history().empty()) {
        handler->OnBackButtonPressed();
        return;
    }
    if (fallbackScene.empty()) {
        // The handler's history is empty here, so its OnBackButtonPressed leads to the same adult
        // gate.
        if (handler)
            handler->OnBackButtonPressed();
        else
            shell::quitAfterAdultGate(*this);
        return;
    }
    engine().loadScene(fallbackScene);
}
