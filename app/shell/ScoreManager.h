#pragma once
// The one score display of a scene. Each scene that shows a score has its own (it does not
// survive scene loads); a second one in the same scene removes itself.
#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace slate::ui {
class Label;
}

class ScoreManager : public slate::Component {
  public:
    // The live score display, or empty (a destroyed instance reads as empty).
    static slate::Handle<ScoreManager> instance;

    slate::Handle<slate::ui::Label> scoreText;
    int score = 0;

    void AddScore(int points);
    void ResetScore();
    void UpdateScoreText();

    void awake() override;
    void start() override { UpdateScoreText(); }
    static void reflect(slate::TypeBuilder<ScoreManager>& t);
};
