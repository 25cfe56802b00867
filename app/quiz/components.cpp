/*
 * Adds the quiz components to the registry, each under a string equal to its class name.
 */
#include "quiz/components.h"

#include "quiz/FitText.h"
#include "quiz/GameManager.h"
#include "quiz/QuestionSpeaker.h"

#include "engine/core/registry.h"

void registerQuizComponents(slate::Registry& registry) {
    registry.add<FitText>("FitText");
    registry.add<GameManager>("GameManager");
    registry.add<QuestionSpeaker>("QuestionSpeaker");
}
