#include "shell/SceneChanger.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/BackButtonHandler.h"

void SceneChanger::start() {
    // A handler on an object already on its way out (the newer copy of the surviving music
    // object) would vanish at the end of this frame.
    backButtonHandler = BackButtonHandler::findLive(engine());
}

void SceneChanger::ChangeScene(std::string sceneName) {
    if (!backButtonHandler) {
        slate::log::error("BackButtonHandler not found in the scene.");
        return;
    }
    backButtonHandler->OnSceneChanged(std::move(sceneName));
}

void SceneChanger::reflect(slate::TypeBuilder<SceneChanger>& t) {
    t.method("ChangeScene", &SceneChanger::ChangeScene);
}
