#include "shell/BackButtonHandler.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "shell/GrownUps.h"
#include "shell/SceneNames.h"

BackButtonHandler* BackButtonHandler::findLive(slate::Engine& engine) {
    auto first = [](const std::vector<BackButtonHandler*>& v) -> BackButtonHandler* {
        for (auto* h : v)
            if (!h->gameObject().isDestroying() && !h->isDestroyed()) return h;
        return nullptr;
    };
    // The persistent scene is searched only when the active one has no handler that will stay.
    if (auto* s = engine.activeScene())
        if (auto* h = first(s->findObjectsOfType<BackButtonHandler>())) return h;
    return first(engine.persistentScene().findObjectsOfType<BackButtonHandler>());
}

void BackButtonHandler::update() {
    auto* input = engine().get<slate::Input>();
    if (input && input->getKeyDown(slate::Key::Escape)) OnBackButtonPressed();
}

void BackButtonHandler::OnBackButtonPressed() {
    if (sceneHistory.empty()) {
        // The first screen: a child's press of back must not close the app on them.
        shell::quitAfterAdultGate(*this);
        return;
    }
    std::string previous = std::move(sceneHistory.back());
    sceneHistory.pop_back();
    engine().loadScene(previous);
}

void BackButtonHandler::OnSceneChanged(std::string newSceneName) {
    // A name with no scene behind it would leave the current screen in the history twice
    // over (one press of back would just reload it), so it is refused before anything moves.
    if (!shell::sceneExists(engine(), newSceneName)) {
        slate::log::error("Cannot change to scene '" + newSceneName + "': there is no such scene.");
        return;
    }
    // Pushed before the load, while the active scene is still the one being left.
    sceneHistory.push_back(engine().activeSceneName());
    engine().loadScene(newSceneName);
}

void BackButtonHandler::reflect(slate::TypeBuilder<BackButtonHandler>& t) {
    t.method("OnBackButtonPressed", &BackButtonHandler::OnBackButtonPressed);
    t.method("OnSceneChanged", &BackButtonHandler::OnSceneChanged);
}
