#include "shell/SceneChanger.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "shell/BackButtonHandler.h"

namespace {
// A handler on an object that is already on its way out (the newer duplicate of the
// surviving music object) would vanish at the end of this frame; skip those.
BackButtonHandler* firstLive(const std::vector<BackButtonHandler*>& v) {
    for (auto* h : v)
        if (!h->gameObject().isDestroying() && !h->isDestroyed()) return h;
    return nullptr;
}
} // namespace

void SceneChanger::start() {
    BackButtonHandler* found = nullptr;
    if (auto* s = engine().activeScene()) found = firstLive(s->findObjectsOfType<BackButtonHandler>());
    if (!found) found = firstLive(engine().persistentScene().findObjectsOfType<BackButtonHandler>());
    backButtonHandler = found;
}

void SceneChanger::ChangeScene(std::string sceneName) {
    if (!backButtonHandler) {
        slate::log::error("BackButtonHandler not found in the scene.");
        return;
    }
    backButtonHandler->OnSceneChanged(std::move(sceneName));
}

void SceneChanger::reflect(slate::TypeBuilder<SceneChanger>& t) { t.method("ChangeScene", &SceneChanger::ChangeScene); }

SLATE_COMPONENT(SceneChanger)
