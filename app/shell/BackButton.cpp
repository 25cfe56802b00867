#include "shell/BackButton.h"

#include "engine/core/engine.h"
#include "shell/BackButtonHandler.h"

void BackButton::GoBack() {
    BackButtonHandler* handler = BackButtonHandler::findLive(engine());
    if (handler && !handler->history().empty()) {
        handler->OnBackButtonPressed();
        return;
    }
    if (fallbackScene.empty()) {
        if (handler)
            handler->OnBackButtonPressed();
        else
            engine().requestQuit();
        return;
    }
    engine().loadScene(fallbackScene);
}
