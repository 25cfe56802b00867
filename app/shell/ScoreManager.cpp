/*
 * Keeps a running score and writes it to a label after every change. The first instance to awake
 * claims the shared handle, which later ones check before claiming it.
 */
#include "shell/ScoreManager.h"

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"

#include <string>

slate::Handle<ScoreManager> ScoreManager::instance;

void ScoreManager::awake() {
    if (instance && instance.get() != this) {
        // Destroys the whole object, not just this component, and leaves the handle with the first
        // instance.
        scene().destroy(&gameObject());
        return;
    }
    instance = this;
}

void ScoreManager::AddScore(int points) {
    score += points;
    UpdateScoreText();
}

void ScoreManager::ResetScore() {
    score = 0;
    UpdateScoreText();
}

void ScoreManager::UpdateScoreText() {
    if (auto* label = scoreText.get()) label->setText(" " + std::to_string(score));
}

void ScoreManager::reflect(slate::TypeBuilder<ScoreManager>& t) {
    t.field("scoreText", &ScoreManager::scoreText);
    t.field("score", &ScoreManager::score);
    t.method("AddScore", &ScoreManager::AddScore);
    t.method("ResetScore", &ScoreManager::ResetScore);
    t.method("UpdateScoreText", &ScoreManager::UpdateScoreText);
}
